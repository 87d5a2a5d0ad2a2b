#pragma once
#include <functional>
#include <string>

#include "engine/render/Texture2D.h"

namespace engine {

class Renderer2D;

/// Reading drawn frames back. A request is served by the render system right after every draw
/// pass of the next drawn frame and before it is presented, so it sees exactly that frame on any
/// renderer (hardware back buffers are undefined after presenting). In headless runs a pending
/// request makes the render system draw that frame.
class ScreenCapture {
public:
    using Callback = std::function<void(const Texture2D& frame)>;

    /// `done` gets the next drawn frame: RGB24, bottom-left origin, the output's size. Returns an id.
    static int RequestNextFrame(Callback done);
    static void Cancel(int id);
    static bool HasRequests();

    /// What is drawn on `renderer` at this moment (RGB24, bottom-left origin); empty when it cannot
    /// be read.
    static Texture2D ReadFrame(Renderer2D& renderer);

    /// Runs and clears the pending requests with the frame on `renderer` (the render system calls it).
    static void ServeRequests(Renderer2D& renderer);
    /// Drops every request (tests).
    static void Reset();
};

}  // namespace engine

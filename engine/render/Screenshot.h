#pragma once
#include <string>
#include <vector>

namespace engine {

class Renderer2D;

/// Timed screenshots for the command line ("--screenshot FILE --at SECONDS"): the frame drawn at a
/// given game time is saved as a PNG. A request is due on the first frame whose game time
/// (Time::time) has reached its time; the render system then draws that frame (also headless) and
/// writes the file after every pass, before presenting.
class Screenshot {
public:
    struct Result {
        std::string path;
        double requestedAt = 0.0;
        double capturedAt = 0.0;
        bool ok = false;
    };

    /// Asks for the frame at `atGameSeconds` (now or in the past: the next frame) to be saved to `path`.
    static void Request(const std::string& path, double atGameSeconds);
    /// Whether a request is due at game time `now` (Time::time by default).
    static bool IsCaptureDue();
    static bool IsCaptureDue(double now);
    static int pendingCount();
    /// Finished captures, in the order they were written.
    static const std::vector<Result>& results();

    /// Writes every request due now from what is drawn on `renderer` (the render system calls it).
    static void Serve(Renderer2D& renderer);
    /// Drops requests and results (tests).
    static void Reset();
};

}  // namespace engine

#pragma once
#include "engine/core/IEngineSystem.h"
#include "engine/render/DrawPasses.h"

namespace engine {

class Engine;
class Renderer2D;

/// Keeps the UI in step with the screen and draws it:
///  - before input is read each frame, copies the renderer's board area into Screen (size and
///    where it lies in the window), so pointer positions and canvases share one space;
///  - after the components' LateUpdate, fits every root canvas to the screen, runs every layout
///    and writes every rectangle into its Transform;
///  - registers the UI draw pass (DrawPassOrder::UI), which draws the canvases in sorting order.
class UiSystem : public IEngineSystem {
public:
    /// Before the input system, so Screen is current when positions are converted.
    static constexpr int kOrder = -1100;

    UiSystem();
    /// Adds a new UI system to `engine` (owned by it) and returns it.
    static UiSystem* Install(Engine& engine);

    /// Draws every canvas onto `renderer` (the UI draw pass).
    static void DrawCanvases(Renderer2D& renderer);

    void OnPollInput() override;
    void OnLateUpdate() override;

private:
    ScopedDrawPass pass_;
};

}  // namespace engine

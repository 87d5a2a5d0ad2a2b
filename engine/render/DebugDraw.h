#pragma once
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {

class Renderer2D;
class Camera;

/// Outlines in world units drawn over the frame by the debug pass (collider outlines from the
/// physics module, gizmos). Shapes queued during a frame are drawn by that frame's debug pass
/// and dropped at its end; sources registered with AddSource are asked to queue their shapes each
/// time the pass runs. Nothing is drawn or asked while disabled (the default).
class DebugDraw {
public:
    static void SetEnabled(bool on);
    static bool enabled();
    /// Toggles and returns the new state (bound to a key by the app).
    static bool Toggle();

    static void DrawLine(Vector2 a, Vector2 b, const Color& c = Color::green());
    static void DrawCircle(Vector2 center, float radius, const Color& c = Color::green());
    static void DrawPolygon(std::span<const Vector2> points, const Color& c = Color::green(), bool closed = true);

    /// A callback that queues shapes (for example every collider outline); returns an id.
    static int AddSource(std::function<void()> source);
    static void RemoveSource(int id);

    /// Line width in screen pixels.
    static void SetLineWidth(float pixels);
    /// Shapes queued now.
    static int queuedCount();

    /// Asks the sources, then draws and drops everything queued, through `camera` (the debug pass).
    static void DrawQueued(Renderer2D& renderer, const Camera& camera);
    /// Drops what is queued (end of every frame, drawn or not).
    static void ClearQueued();
};

}  // namespace engine

#pragma once
#include <deque>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A fading ribbon behind a moving object. Every frame (LateUpdate) it records the object's world
/// position; points older than `time` seconds of game time are dropped. Width runs from startWidth
/// at the head (the object) to endWidth at the tail, colour from startColor to endColor. Widths are
/// world units and ignore the object's scale. While `emitting` is false no new points are added and
/// the existing ones fade out; Clear() removes them at once (after a teleport or a pool reuse).
class TrailRenderer : public Renderer {
public:
    std::string TypeName() const override { return "TrailRenderer"; }

    float time = 0.5f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    Color startColor = Color::white();
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// A new point is kept once the head moved this far from the last kept point (world units).
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear() { points_.clear(); }
    /// Recorded points, oldest first (the head's live position is not among them).
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector2 GetPosition(int index) const;

    /// Records the current position at game time `now` and drops expired points (LateUpdate does it
    /// with Time::time).
    void Record(double now);
    void LateUpdate() override;
    void OnEnable() override;
    void Draw(Renderer2D& renderer) override;

private:
    struct Point {
        Vector2 position;
        double time;
    };
    std::deque<Point> points_;
    Vector2 head_{};
    bool hasHead_ = false;
};

}  // namespace engine

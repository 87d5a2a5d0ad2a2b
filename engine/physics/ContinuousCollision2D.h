#pragma once
#include <box2d/b2_math.h>

#include <vector>

class b2Body;
class b2World;

namespace engine {

/// Continuous collision of ordinary (non-bullet) bodies against fixed and kinematic shapes, run
/// after each Box2D step in place of Box2D's own time-of-impact pass.
///
/// Box2D's pass scans the world's whole contact list once per impact it resolves. A board with
/// hundreds of balls piled against walls has ten thousand contacts and dozens of "impacts" per
/// step that are only balls pressed or sliding along a wall, so the pass alone outgrew the frame.
/// This one looks only at what can tunnel:
///  - a body that moved, in the step, more than half the inner radius of one of its shapes
///    (a slower body meets any shape in its path in some step while its centre is still on
///    the near side, so the ordinary solver stops it);
///  - against a shape on a static or kinematic body that it was not already touching when the
///    step began (a touching pair was solved by the step itself).
/// Such a body is put back on its path at its first impact, keeping its velocity: the next
/// step finds the contact and bounces it as usual. The rest of that one step's travel is lost.
///
/// While any bullet body is awake, Box2D's own pass runs for that step instead (it also sweeps
/// bullets against moving bodies), and this one stands aside.
class ContinuousCollision2D {
public:
    explicit ContinuousCollision2D(b2World& world) : world_(world) {}

    /// Before the step: remembers where each dynamic body in the world starts (a sleeping one
    /// may be woken and struck during the step), and hands the step to Box2D's pass when a
    /// bullet is awake.
    void BeginStep();
    /// After the step of `dt` seconds: puts each body that would have tunnelled at its first
    /// impact. Returns how many bodies were put back.
    int EndStep(float dt);

    /// Whether the last step was left to Box2D's pass.
    bool box2dPass() const { return box2dPass_; }

    // The same, for a caller that walks its own list of the dynamic bodies (the physics world
    // keeps one next to the rest of each body's per-step data): before the step it records each
    // enabled dynamic body's world centre and angle and says whether a bullet is awake
    // (UseBox2DPass); after the step it settles each recorded body in the world's body-list
    // order (newest first), which is the order in which put-back bodies are handed to Box2D's
    // broad-phase, as BeginStep and EndStep do.

    /// Hands the coming step to Box2D's own pass (true) or to this one.
    void UseBox2DPass(bool on);
    /// After the step of `dt` seconds: puts `body`, which started the step at `startCenter` and
    /// `startAngle`, at its first impact if it would have tunnelled. Returns whether it did.
    bool Settle(b2Body* body, b2Vec2 startCenter, float startAngle, float dt);

private:
    struct Start {
        b2Body* body;
        b2Vec2 center;
        float angle;
    };
    /// The earliest impact of `body` (which moved from `start`) in [0, 1), or 1 for none.
    float FirstImpact(b2Body* body, const Start& start, float dt);

    b2World& world_;
    std::vector<Start> starts_;
    bool box2dPass_ = false;
};

}  // namespace engine

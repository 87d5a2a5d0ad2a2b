#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "game/gameplay/shared/IInitializable.h"

namespace engine {
class Transform;
}

namespace Moving {

/// A board part that turns about its local axes forever: a continuous spin, or back and forth.
class RotationObject : public engine::Component, public Script::CustomTrigger::IInitializable {
public:
    std::string TypeName() const override { return "RotationObject"; }

    /// Degrees to turn about the local x, y and z axes per cycle.
    engine::Vector3 rotateTo{0.0f, 0.0f, 360.0f};
    /// Seconds per cycle.
    float durationToRotate = 3.0f;
    engine::Ease moveEase = engine::Ease::Linear;
    bool loop = true;
    /// When looping: back and forth (true) or keep adding the turn (false).
    bool pingpong = false;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    /// Starts (or restarts) the turn from the current rotation.
    void Init() override;

    const engine::Sequence& rotateSeq() const { return rotateSeq_; }

private:
    engine::Sequence rotateSeq_;
    engine::Transform* transformCache = nullptr;
    engine::Vector3 prevRotateAxis{};
    float prevDurationToRotate = 0.0f;
    engine::Ease prevEase = engine::Ease::Linear;
};

}  // namespace Moving

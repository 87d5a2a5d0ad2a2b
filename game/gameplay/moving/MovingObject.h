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

/// A board part that glides from where it was created to an offset and back (or again from the
/// start), after a wait, in game time, from its creation on.
class MovingObject : public engine::Component, public Script::CustomTrigger::IInitializable {
public:
    std::string TypeName() const override { return "MovingObject"; }

    /// Seconds to wait before each move.
    float startDelay = 0.0f;
    /// The offset of the move, added to the start position.
    engine::Vector3 moveToward{};
    /// Seconds per move.
    float durationToMove = 3.0f;
    engine::Ease moveEase = engine::Ease::InSine;
    /// Repeat forever.
    bool loop = true;
    /// When looping: back and forth (true) or again from the start (false).
    bool pingpong = true;

    /// Set to true to retune the motion live whenever moveToward, durationToMove or moveEase
    /// change (the authoring environment does this; a built game never does).
    static inline bool liveRetune = false;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    /// Starts (or restarts) the motion from the current position; does not move the part back.
    void Init() override;

    const engine::Vector3& initPosition() const { return initPosition_; }
    const engine::Vector3& targetPosition() const { return targetPosition_; }
    /// The running move sequence (empty when none).
    const engine::Sequence& moveSeq() const { return moveSeq_; }

private:
    engine::Vector3 initPosition_{};
    engine::Sequence moveSeq_;
    engine::Transform* transformCache = nullptr;
    engine::Vector3 targetPosition_{};
    engine::Vector3 prevMoveToward{};
    float prevDurationToMove = 0.0f;
    engine::Ease prevMoveEase = engine::Ease::InSine;
};

}  // namespace Moving

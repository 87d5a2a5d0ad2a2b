#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Sequence.h"
#include "game/gameplay/shared/IInitializable.h"

namespace engine {
class Rigidbody2D;
class Collider2D;
}  // namespace engine

namespace Script::CustomTrigger {

/// A fixed peg that balls bounce off. A bomb blast knocks it loose: it falls, stops colliding
/// after 3 seconds and is gone after 5; Init puts it back.
class Pin : public engine::Component, public IInitializable {
public:
    std::string TypeName() const override { return "Pin"; }

    /// The visible body; must carry a 2D rigid body and a 2D collider.
    engine::Handle<engine::GameObject> model;

    /// The model's pose when created.
    engine::Vector3 initPosition{};
    engine::Quaternion initRotation{};
    engine::Vector3 initScale{1, 1, 1};
    engine::Handle<engine::Rigidbody2D> rigid2DofModelmodel;
    engine::Handle<engine::Collider2D> coll2DOfModel;

    void Awake() override;
    void OnDestroy() override;

    /// The model back in its first pose, held in place (kinematic), colliding and active.
    void Init() override;
    /// Knocks the pin loose: it falls; at 3 s its collider is off and it shrinks to nothing over
    /// 2 s; at 5 s the model is deactivated.
    void HitOnExplosion();

private:
    void FindModelParts();
    engine::Sequence hitSeq;
};

}  // namespace Script::CustomTrigger

#include "game/gameplay/chains/Pin.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace Script::CustomTrigger {

namespace {
// A knocked-loose pin falls for this long before it stops colliding and starts shrinking.
constexpr float kFallSeconds = 3.0f;
// Then it shrinks to nothing over this long and is deactivated.
constexpr float kShrinkSeconds = 2.0f;
}  // namespace

void Pin::FindModelParts() {
    if (!model) return;
    if (!rigid2DofModelmodel) rigid2DofModelmodel = model->GetComponent<engine::Rigidbody2D>();
    if (!coll2DOfModel) coll2DOfModel = model->GetComponent<engine::Collider2D>();
}

void Pin::Awake() {
    if (!model) {
        engine::Debug::LogError("[Pin] '" + gameObject()->name + "' has no model: the model must have a Rigidbody2D and a Collider2D");
        return;
    }
    engine::Transform* t = model->transform();
    initPosition = t->position();
    initRotation = t->rotation();
    initScale = t->localScale();
    FindModelParts();
    if (!rigid2DofModelmodel || !coll2DOfModel) {
        engine::Debug::LogError("[Pin] the model '" + model->name + "' of '" + gameObject()->name +
                                "' must have both a Rigidbody2D and a Collider2D");
    }
}

void Pin::OnDestroy() { hitSeq.Kill(); }

void Pin::Init() {
    // A blast timeline still running would take the pin away again.
    hitSeq.Kill();
    if (!model) return;
    engine::Transform* t = model->transform();
    t->SetPosition(initPosition);
    t->SetRotation(initRotation);
    t->SetLocalScale(initScale);
    FindModelParts();
    if (engine::Rigidbody2D* body = rigid2DofModelmodel.get()) {
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        // A kinematic body keeps moving at its velocity: a pin that fell must stand still.
        body->SetVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
    }
    if (engine::Collider2D* collider = coll2DOfModel.get()) collider->SetEnabled(true);
    model->SetActive(true);
}

void Pin::HitOnExplosion() {
    if (!model) return;
    if (engine::Rigidbody2D* body = rigid2DofModelmodel.get()) body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    hitSeq.Kill();
    engine::Transform* t = model->transform();
    engine::Handle<engine::Collider2D> collider = coll2DOfModel;
    engine::Handle<engine::GameObject> body = model;
    hitSeq = engine::Tweens::Sequence();
    hitSeq.InsertCallback(kFallSeconds,
                          [collider] {
                              if (collider) collider->SetEnabled(false);
                          })
        .Insert(kFallSeconds, engine::TransformTweens::DOScale(t, 0.0f, kShrinkSeconds))
        .InsertCallback(kFallSeconds + kShrinkSeconds,
                        [body] {
                            if (body) body->SetActive(false);
                        })
        .SetLink(*this);
}

}  // namespace Script::CustomTrigger

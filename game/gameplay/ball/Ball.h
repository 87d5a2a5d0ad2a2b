#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/tween/Sequence.h"
#include "game/gameplay/shared/IInitializable.h"

namespace engine {
class Rigidbody2D;
class Collider2D;
class MeshRenderer;
class TrailRenderer;
class Material;
}  // namespace engine

namespace Script::Look {
class BallLook;
}

namespace DefaultNamespace {

/// The component of every ball. Physics moves the ball; the ball sweeps its path one physics
/// step ahead and hands itself to the raycast trigger it crosses. It carries the state the
/// triggers read and change: weight, size, colour, the re-effect delay and the last effector.
/// Balls are created and removed only through the level manager's registry.
class Ball : public engine::Component, public Script::CustomTrigger::IInitializable {
public:
    Ball();
    ~Ball() override;
    std::string TypeName() const override { return "Ball"; }

    /// Material slot of the renderer that carries the colour (editor).
    int colorMaterialIndex = 0;
    /// Re-effect delay, seconds: after a reset or a cast hit no cast is made this long (editor).
    float initializeDelay = 0.1f;
    /// Time (seconds since the scene was loaded) of the last reset or cast hit.
    float startTime = 0.0f;
    engine::Transform* cachedTransform = nullptr;
    engine::Rigidbody2D* cachedRigidBody2D = nullptr;
    /// Casts are made only while true.
    bool isReadyToEffected = false;
    /// Local scale when created.
    engine::Vector3 firstScale{1, 1, 1};
    /// Bomb effects (editor).
    engine::ObjectTemplate explosion;
    engine::ObjectTemplate onBombEffect;
    engine::ObjectTemplate onBombStartToBreakEffect;
    /// Trail start width when created.
    float firstTrailWidth = 0.0f;
    /// The trigger object that affected the ball last; a cast that hits it is ignored.
    engine::Handle<engine::GameObject> lastEffector;
    /// The trail on a child, or none.
    engine::TrailRenderer* trail = nullptr;
    /// Weight, added to the total by the clear checker: 1, times the cube of every size factor.
    float score = 1.0f;
    /// Set by the first black hole entered; cleared only by Init.
    bool isPassingOnBlackHole = false;
    /// Balls the bomb releases.
    int onBombBallCount = 0;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    /// Resets the ball for (re)use: first radius, materials, scale, mass, trail (shown only while
    /// the input's trail switch is on); ready; score 1; no last effector; bomb and black-hole
    /// timelines stopped. Keeps initializeDelay.
    void Init() override;
    /// Puts `mat` into the colour slot.
    void ColorMaterialChange(const std::shared_ptr<engine::Material>& mat);
    /// initializeDelay <- multiplyDelay, isReadyToEffected <- setReadyAfterEffected,
    /// lastEffector <- effector.
    void SetLastEffectorAndReEffectDelay(float multiplyDelay, engine::GameObject* effector, bool setReadyAfterEffected);
    void SetIsReadyToBeEffected(bool flag) { isReadyToEffected = flag; }
    /// Marks the ball as counted by the clear checker: nothing affects it until its next reset.
    void EffectedByClearChecker(engine::GameObject* effector);
    /// Grows or shrinks the ball by `scaleModifier` (mass and score by its cube), recolours it
    /// when `changeColorMat` is given, and turns it into a bomb from scale 4 on.
    void ScaleModify(float scaleModifier, const std::shared_ptr<engine::Material>& changeColorMat = nullptr);
    /// Sinks the ball into a black hole for `sinkingDuration` seconds and lets it out near
    /// `transformPosition`, falling straight down at speed 3.
    void StartFallingIntoBlackHole(const engine::Vector3& transformPosition, float sinkingDuration);

    /// The bomb timeline, while it runs.
    const engine::Sequence& BombSequence() const { return bombTweenSeq; }
    /// The black-hole timeline, while it runs.
    const engine::Sequence& BallEffectSequence() const { return ballEffectSeq; }

private:
    void BurstBomb(const std::shared_ptr<engine::Material>& changeColorMat);

    engine::Collider2D* cachedCollider2D = nullptr;
    int multiplyerLayerMask = 0;
    engine::RaycastHit2D results;
    engine::MeshRenderer* meshRenderer = nullptr;
    // Keeps the trail and the colour-blind mark in step with the colour (optional).
    Script::Look::BallLook* look = nullptr;
    std::vector<std::shared_ptr<engine::Material>> initialMats;
    float initialMass = 1.0f;
    engine::Sequence bombTweenSeq;
    float initialColliderRadius = 0.0f;
    engine::Sequence ballEffectSeq;
};

}  // namespace DefaultNamespace

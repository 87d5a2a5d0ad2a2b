/*
 * Runs one pooled ball: it looks ahead for effect triggers, changes size when told to, and bursts
 * into many balls once it grows too large. Awake records the ball's first size, mass and
 * materials, and Init puts them back whenever the object is used again, so Awake has to come
 * first. FixedUpdate passes a hit to the trigger together with the ball. ScaleModify starts the
 * bomb timeline past the size limit, and that timeline ends in BurstBomb. The ready flag, the
 * start time and the last effector are shared by these steps and decide whether a hit counts.
 */
#include "game/gameplay/ball/Ball.h"

#include "game/gameplay/ball/BallReleaseQueue.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/look/BallLook.h"
#include "game/gameplay/shared/BoardCues.h"
#include "game/gameplay/shared/ITriggerEnterCustom.h"

using engine::Time;
using engine::Vector2;
using engine::Vector3;

namespace DefaultNamespace {

namespace {

// A ball this large (local x scale) turns into a bomb.
constexpr float kBombScale = 4.0f;
// Seconds the bomb wobbles before it bursts.
constexpr float kBombSeconds = 1.0f;

float Now() { return Time::timeF(); }

// The input's trail switch: a ball shows its trail only while trails are on.
bool TrailsOn() { return !InputManager::Instance || InputManager::Instance->ballTrailOn; }

}  // namespace

Ball::Ball() = default;
Ball::~Ball() = default;

// Takes the snapshot that Init restores. The ball is left not ready, so FixedUpdate does nothing
// until Init has run. Renderer, body, collider, trail and look may each be missing; the transform
// is used unchecked.
void Ball::Awake() {
    cachedTransform = transform();
    cachedRigidBody2D = GetComponent<engine::Rigidbody2D>();
    cachedCollider2D = GetComponent<engine::Collider2D>();
    meshRenderer = GetComponent<engine::MeshRenderer>();
    if (!meshRenderer) meshRenderer = GetComponentInChildren<engine::MeshRenderer>(true);
    multiplyerLayerMask = engine::LayerMask::GetMask({"Multiplyer"});
    results = engine::RaycastHit2D{};
    isReadyToEffected = false;
    startTime = Now();
    firstScale = cachedTransform->localScale();
    if (meshRenderer) initialMats = meshRenderer->materials();
    if (cachedRigidBody2D) initialMass = cachedRigidBody2D->mass();
    if (auto* circle = dynamic_cast<engine::CircleCollider2D*>(cachedCollider2D)) initialColliderRadius = circle->radius();
    trail = GetComponentInChildren<engine::TrailRenderer>(true);
    if (trail) firstTrailWidth = trail->startWidth;
    look = GetComponent<Script::Look::BallLook>();
}

void Ball::OnDestroy() {
    // The callbacks of both timelines hold `this` or the raw transform pointer, so neither may
    // outlive the ball.
    bombTweenSeq.Kill();
    ballEffectSeq.Kill();
}

// Makes a reused object a fresh ball. Size, mass and score are multiplied up during play, so
// without this reset a pooled ball would start with the growth of its last life.
void Ball::Init() {
    if (auto* circle = dynamic_cast<engine::CircleCollider2D*>(cachedCollider2D)) circle->SetRadius(initialColliderRadius);
    if (meshRenderer) meshRenderer->SetMaterials(initialMats);
    if (look) look->Refresh(colorMaterialIndex);
    startTime = Now();
    if (cachedTransform) cachedTransform->SetLocalScale(firstScale);
    isReadyToEffected = true;
    if (trail) {
        trail->startWidth = firstTrailWidth;
        trail->SetEnabled(TrailsOn());
    }
    if (cachedRigidBody2D) cachedRigidBody2D->SetMass(initialMass);
    score = 1.0f;
    lastEffector = nullptr;
    bombTweenSeq.Kill();
    if (ballEffectSeq) {
        // Cut off inside a black hole: give the body back to physics.
        ballEffectSeq.Kill();
        if (cachedRigidBody2D) cachedRigidBody2D->SetBodyType(engine::RigidbodyType2D::Dynamic);
    }
    isPassingOnBlackHole = false;
}

void Ball::FixedUpdate() {
    if (!isReadyToEffected) return;
    // With a start time of 12.0 and a delay of 1.0, hits are looked for again from 13.0 on.
    if (Now() < startTime + initializeDelay) return;
    if (!cachedRigidBody2D) return;

    const Vector3 pos = cachedTransform->position();
    const Vector2 p{pos.x, pos.y};
    const Vector2 v = cachedRigidBody2D->velocity();
    // The setting is static and stays on after this call, so it holds for other queries as well.
    engine::Physics2D::queriesHitTriggers = true;
    // Casts along the path of the coming physics step, so a fast ball does not jump over a thin
    // trigger. At 10 units a second and a step of 0.02 s the line is 0.2 long.
    results = engine::Physics2D::Linecast(p, p + v * Time::fixedDeltaTime, multiplyerLayerMask);
    if (!results) return;

    // The object and the point are taken out now because `results` is cleared before the trigger
    // is called.
    engine::GameObject* hitObject = results.collider->gameObject();
    auto* trigger = hitObject->GetComponent<Script::CustomTrigger::ITriggerEnterCustom>();
    const Vector3 point{results.point.x, results.point.y, 0.0f};
    // A hit on the last effector or on a plain collider still restarts the re-effect delay.
    startTime = Now();
    results = engine::RaycastHit2D{};
    // The same effector cannot act twice in a row. The hit is not recorded here: lastEffector
    // changes through the two setters below and Init. As the start time is already renewed, a
    // delay set by the trigger counts from this hit.
    if (trigger && lastEffector.get() != hitObject) trigger->TriggerEnterByRaycast(this, point);
}

void Ball::ColorMaterialChange(const std::shared_ptr<engine::Material>& mat) {
    if (!meshRenderer) return;
    auto mats = meshRenderer->materials();
    // The index is set in the editor, so it is checked against the real slots; a bad one leaves
    // the materials as they were.
    if (colorMaterialIndex < 0 || colorMaterialIndex >= static_cast<int>(mats.size())) {
        engine::Debug::LogError("[Ball.ColorMaterialChange] colorMaterialIndex " + std::to_string(colorMaterialIndex) +
                                " is outside the material slots of '" + gameObject()->name + "'");
        return;
    }
    // `mats` is a copy, so the change reaches the renderer only through SetMaterials.
    mats[colorMaterialIndex] = mat;
    meshRenderer->SetMaterials(std::move(mats));
    if (look) look->Refresh(colorMaterialIndex);
}

// Despite its name, multiplyDelay replaces the delay and is not a factor. The start time is left
// alone, so the new delay counts from the last hit or Init.
void Ball::SetLastEffectorAndReEffectDelay(float multiplyDelay, engine::GameObject* effector, bool setReadyAfterEffected) {
    initializeDelay = multiplyDelay;
    isReadyToEffected = setReadyAfterEffected;
    lastEffector = effector;
}

// Clearing the ready flag stops all further looking for hits, whatever the delay, until Init or
// the setter above turns it on again.
void Ball::EffectedByClearChecker(engine::GameObject* effector) {
    initializeDelay = 0.0f;
    isReadyToEffected = false;
    lastEffector = effector;
}

void Ball::ScaleModify(float scaleModifier, const std::shared_ptr<engine::Material>& changeColorMat) {
    const float s = scaleModifier;
    // Mass and score follow volume while the sides follow the factor: 1.5 makes the ball 1.5 times
    // as wide but 3.375 times as heavy and as valuable.
    const float cube = s * s * s;
    if (trail) trail->startWidth = firstTrailWidth * s;
    if (cachedRigidBody2D) cachedRigidBody2D->SetMass(cachedRigidBody2D->mass() * cube);
    cachedTransform->SetLocalScale(cachedTransform->localScale() * s);
    if (changeColorMat) ColorMaterialChange(changeColorMat);
    score *= cube;

    const float x = cachedTransform->localScale().x;
    // Factors add up over calls, and the test uses the new size. From scale 1, three steps of 1.5
    // give 3.375 and no bomb; a fourth gives about 5.06 and starts one.
    if (x < kBombScale) return;

    // A bomb that is scaled again while it wobbles starts over with a new count, so only the
    // latest timeline leads to a burst.
    bombTweenSeq.Kill();
    // The fraction is dropped: scale 4 releases 16 balls, scale 4.5 releases 20.
    onBombBallCount = static_cast<int>(x * x);
    const Vector2 r = engine::Random::insideUnitCircle();
    engine::Transform* t = cachedTransform;
    const Vector3 target = t->position() + Vector3{r.x * 0.2f, r.y * 0.2f, 0.0f};
    bombTweenSeq = engine::Tweens::Sequence();
    bombTweenSeq
        .Append(engine::Tweens::To([t] { return t->position(); }, [t](const Vector3& p) { t->SetPosition(p); }, target,
                                   kBombSeconds)
                    .SetEase(engine::Ease::InOutBounce))
        .InsertCallback(0.0f,
                        [this] {
                            // A missing template skips the effect only; the wobble and the burst
                            // go on.
                            if (!onBombStartToBreakEffect) return;
                            engine::GameObject* fx = engine::ObjectPool::Spawn(
                                *onBombStartToBreakEffect.root(), cachedTransform->position(),
                                engine::Quaternion::identity(), cachedTransform);
                            if (!fx) return;
                            if (auto* particles = fx->GetComponentInChildren<engine::ParticleEffect>()) {
                                if (particles->isPlaying()) particles->Stop();
                                particles->Play();
                            }
                            engine::ObjectPool::Despawn(fx, 1.0f);
                        })
        .OnComplete([this, changeColorMat] { BurstBomb(changeColorMat); })
        .SetLink(*gameObject());
}

// Replaces the bomb with its smaller balls. Without a manager, the cue and the effects still run,
// but no ball is removed or released.
void Ball::BurstBomb(const std::shared_ptr<engine::Material>& changeColorMat) {
    auto manager = Script::PegfallManager::Instance;
    // Everything the burst needs is taken from the bomb first, and the bomb leaves the board
    // before it releases its balls: at the ball cap the registry trims its oldest entry, which
    // may be this bomb, and the pool then hands this very object out again as a released ball.
    // Removing the bomb last would send that live ball back to the pool.
    const Vector3 at = cachedTransform->position();
    const int count = onBombBallCount;
    const engine::Handle<engine::GameObject> effector = lastEffector;
    const engine::ObjectTemplate explosionFx = explosion;
    const engine::ObjectTemplate bombFx = onBombEffect;
    // The reset below ends the bomb's timeline, whose callback holds `changeColorMat`.
    const std::shared_ptr<engine::Material> colorMat = changeColorMat;
    Script::BoardCues::Raise(Script::BoardCue::Kind::Bomb, at);
    if (manager) manager->DestroyBall(this);
    // From here on `this` may be one of the released balls. The balls go out through the
    // release queue, a few a frame when many bursts come together: each one is made here by
    // this rule when its turn comes, and the burst releases all `count` of them.
    if (manager) {
        // The callback can run frames later, so it captures copies and never `this`. The manager
        // and the effector are asked for again through their handles each time.
        BallReleaseQueue::Release(count, [manager, at, effector, colorMat] {
            Script::PegfallManager* registry = manager.get();
            Ball* released = registry ? registry->InstantiateBall(at, true) : nullptr;
            if (!released) return false;
            // Init has to come first: it clears the last effector and resets size, mass and score,
            // which would undo the two calls below.
            released->Init();
            const float f = engine::Random::Range(0.75f, 1.5f);
            // The new ball inherits the bomb's last effector and waits one second, so it is not
            // set off at once where it appears.
            released->SetLastEffectorAndReEffectDelay(1.0f, effector.get(), true);
            // The factor also sets the score: 0.75 gives about 0.42 and 1.5 gives 3.375. A first
            // scale of about 2.67 or more could make a released ball a bomb again.
            released->ScaleModify(f, colorMat);
            return true;
        });
    }
    if (explosionFx) {
        if (auto* fx = engine::ObjectPool::Spawn(*explosionFx.root(), at)) engine::ObjectPool::Despawn(fx, 0.3f);
    }
    if (bombFx) {
        if (auto* fx = engine::ObjectPool::Spawn(*bombFx.root(), at)) engine::ObjectPool::Despawn(fx, 5.0f);
    }
}

// Shrinks and shakes the ball for sinkingDuration, then drops it out near transformPosition at its
// former size. Shrink and shake both start at time 0 and run side by side.
void Ball::StartFallingIntoBlackHole(const Vector3& transformPosition, float sinkingDuration) {
    ballEffectSeq.Kill();
    // A kinematic body is not moved by gravity or forces, which would otherwise pull against the
    // tweened position.
    if (cachedRigidBody2D) cachedRigidBody2D->SetBodyType(engine::RigidbodyType2D::Kinematic);
    if (trail) trail->SetEnabled(false);
    // Read before the shrink starts, because the tween ends at zero and the completion callback
    // needs the old size.
    const Vector3 scale = cachedTransform->localScale();
    engine::Transform* t = cachedTransform;

    ballEffectSeq = engine::Tweens::Sequence();
    ballEffectSeq
        .Append(engine::Tweens::To([t] { return t->localScale(); }, [t](const Vector3& s) { t->SetLocalScale(s); },
                                   Vector3::zero(), sinkingDuration)
                    .SetEase(engine::Ease::InBack))
        .Insert(0.0f, engine::Tweens::ShakePosition([t] { return t->position(); },
                                                    [t](const Vector3& p) { t->SetPosition(p); }, sinkingDuration, 1.0f,
                                                    10, 90.0f, false, true))
        .OnComplete([this, scale, transformPosition] {
            cachedTransform->SetLocalScale(scale);
            const Vector2 r = engine::Random::insideUnitCircle();
            // The ball comes out up to 0.5 units from the given point, so balls that fall in
            // together do not all land on one spot.
            cachedTransform->SetPosition({transformPosition.x + r.x * 0.5f, transformPosition.y + r.y * 0.5f, 0.0f});
            if (cachedRigidBody2D) {
                cachedRigidBody2D->SetBodyType(engine::RigidbodyType2D::Dynamic);
                // Set after the body is dynamic again, so the ball leaves downwards at 3 units a
                // second and physics takes over from there.
                cachedRigidBody2D->SetVelocity({0.0f, -3.0f});
            }
            // The trail switch is read again here, since it may have changed while the ball was
            // sinking.
            if (trail) trail->SetEnabled(TrailsOn());
        })
        .SetLink(*gameObject());
}

}  // namespace DefaultNamespace

/*
 * Turns board cues and physics contacts into short-lived sparks and rings and draws them. While
 * enabled it listens to both sources: OnCue chooses a Burst for each kind of cue, and OnCollision
 * narrows contacts down to a ball hitting a pin and calls PinFlash. The two fill separate pools,
 * so a large burst cannot push out pin flashes. Update renews the frame's flash budget and ages
 * both pools; Draw works out radius and fade from each effect's progress and changes nothing.
 */
#include "game/gameplay/look/BoardEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderer2D.h"
#include "game/gameplay/look/BallLook.h"
#include "game/gameplay/shared/BoardCues.h"

namespace Script::Look {

namespace {

constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kSpark{1.0f, 0.86f, 0.45f, 1.0f};
constexpr engine::Color kFire{1.0f, 0.45f, 0.2f, 1.0f};
constexpr engine::Color kChip{0.86f, 0.9f, 0.94f, 1.0f};
constexpr engine::Color kMultiply{0.45f, 0.75f, 1.0f, 1.0f};
constexpr engine::Color kGrow{0.5f, 0.95f, 0.6f, 1.0f};
constexpr engine::Color kShrink{1.0f, 0.7f, 0.3f, 1.0f};
constexpr engine::Color kRemove{1.0f, 0.4f, 0.35f, 1.0f};
constexpr engine::Color kHole{0.75f, 0.5f, 1.0f, 1.0f};
constexpr engine::Color kCola{0.55f, 0.3f, 0.15f, 1.0f};

engine::Color WithAlpha(engine::Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

void BoardEffects::Awake() {
    // The pools are made anew because the capacity fields may differ from the 48 and 320 the
    // members start with. Changing a capacity after this point does not resize its pool.
    flashes_ = EffectPool(pinFlashCapacity);
    bursts_ = EffectPool(burstCapacity);
}

void BoardEffects::OnEnable() {
    // An id of 0 means not registered, so enabling twice does not subscribe twice. Both callbacks
    // capture this, so the ids must be kept until OnDisable has removed them.
    if (!cueListener_) cueListener_ = BoardCues::AddListener([this](const BoardCue& cue) { OnCue(cue); });
    if (!collisionObserver_) {
        collisionObserver_ =
            engine::Physics2D::AddCollisionObserver([this](const engine::Collision2D& c) { OnCollision(c); });
    }
}

void BoardEffects::OnDisable() {
    BoardCues::RemoveListener(cueListener_);
    engine::Physics2D::RemoveCollisionObserver(collisionObserver_);
    // Zeroed ids let the next OnEnable subscribe again, and the cleared pools keep half-finished
    // effects from resuming then.
    cueListener_ = 0;
    collisionObserver_ = 0;
    flashes_.Clear();
    bursts_.Clear();
}

// Shifts the generator's lowest value to 0 and divides by its span, giving 0 to 1 with both ends
// possible, then stretches that to lo .. hi. Each call advances rng_, so adding or reordering
// calls changes every later effect.
float BoardEffects::Uniform(float lo, float hi) {
    return lo + (hi - lo) * (static_cast<float>(rng_() - std::minstd_rand::min()) /
                             static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min()));
}

void BoardEffects::OnCollision(const engine::Collision2D& c) {
    if (flashesThisFrame_ >= maxPinFlashesPerFrame || !c.collider || !c.otherCollider) return;
    engine::GameObject* a = c.collider->gameObject();
    engine::GameObject* b = c.otherCollider->gameObject();
    if (!a || !b) return;
    engine::GameObject* ball = a->CompareTag("Ball") ? a : b->CompareTag("Ball") ? b : nullptr;
    // With no ball among the two, this names a as the pin, but the null test on ball below comes
    // first. Two balls touching fail the Pin test.
    engine::GameObject* pin = ball == a ? b : a;
    if (!ball || !pin->CompareTag("Pin")) return;
    const float speed = c.relativeVelocity.magnitude();
    if (!(speed >= minPinHitSpeed)) return;
    // Without contact points the flash sits at the pin's centre.
    const engine::Vector2 at = c.contactCount > 0
                                   ? c.contacts[0].point
                                   : engine::Vector2{pin->transform()->position().x, pin->transform()->position().y};
    const auto* look = ball->GetComponent<BallLook>();
    PinFlash(at, speed, look ? look->ballColor() : kWhite);
}

void BoardEffects::PinFlash(engine::Vector2 at, float speed, const engine::Color& color) {
    // Counted here, so direct calls use up the budget too, though only OnCollision checks it.
    ++flashesThisFrame_;
    BoardEffect& e = flashes_.Add();
    // A soft glow at the point of contact, larger for harder hits, fading in a few frames.
    e.kind = BoardEffect::Kind::Spark;
    e.position = at;
    e.lifetime = 0.2f;
    // A hit at speed 3 gives a radius of 0.17; from 12 upward it stays at 0.26.
    e.size = 0.14f + 0.01f * std::min(speed, 12.0f);
    e.color = WithAlpha(engine::Color::Lerp(color, kWhite, 0.5f), 0.75f);
}

// Adds a ring when ringRadius is above 0, then count sparks; a count of 0 leaves just the ring.
// The largest cue, ColaExplosion, takes 45 slots, so seven of them fit in the default 320 before
// older effects are taken over.
void BoardEffects::Burst(engine::Vector2 at, int count, float speed, const engine::Color& a, const engine::Color& b,
                         float ringRadius, float lifetime) {
    if (ringRadius > 0.0f) {
        // Fill each effect before the next Add: a full pool may hand the same slot out again.
        BoardEffect& ring = bursts_.Add();
        ring.kind = BoardEffect::Kind::Ring;
        ring.position = at;
        ring.lifetime = lifetime * 0.6f;
        ring.size = ringRadius * 0.15f;
        ring.endSize = ringRadius;
        // The floor keeps small rings visible: a radius of 0.55 would give 0.055 and gets 0.08,
        // while 2.5 gives 0.25.
        ring.width = std::max(0.08f, ringRadius * 0.1f);
        ring.color = WithAlpha(engine::Color::Lerp(a, kWhite, 0.5f), 0.9f);
    }
    for (int i = 0; i < count; ++i) {
        BoardEffect& e = bursts_.Add();
        e.kind = BoardEffect::Kind::Spark;
        const float angle = Uniform(0.0f, 2.0f * engine::Mathf::PI);
        // At least 35 percent of the full speed, so no spark hangs at the centre.
        const float v = speed * Uniform(0.35f, 1.0f);
        e.position = at;
        e.velocity = {std::cos(angle) * v, std::sin(angle) * v};
        e.gravity = 6.0f;
        e.lifetime = lifetime * Uniform(0.6f, 1.0f);
        e.size = Uniform(0.05f, 0.11f);
        e.color = WithAlpha(engine::Color::Lerp(a, b, Uniform(0.0f, 1.0f)), 1.0f);
    }
}

void BoardEffects::OnCue(const BoardCue& cue) {
    const engine::Vector2 at{cue.position.x, cue.position.y};
    switch (cue.kind) {
        case BoardCue::Kind::Multiplier:
            Burst(at, 0, 0.0f, kMultiply, kMultiply, 0.55f, 0.35f);
            break;
        case BoardCue::Kind::Modifier: {
            // Strength 0 or less is kRemove, 0.5 is kShrink, and exactly 1 already counts as
            // kGrow. Only the first also throws sparks, six of them.
            const engine::Color c = cue.strength <= 0.0f ? kRemove : cue.strength < 1.0f ? kShrink : kGrow;
            Burst(at, cue.strength <= 0.0f ? 6 : 0, 2.0f, c, kWhite, 0.5f, 0.35f);
            break;
        }
        case BoardCue::Kind::BlackHole:
            Burst(at, 0, 0.0f, kHole, kHole, 0.7f, 0.5f);
            break;
        case BoardCue::Kind::ObstacleHit:
            Burst(at, 4, 2.5f, kChip, kWhite, 0.0f, 0.35f);
            break;
        case BoardCue::Kind::ObstacleBreak:
            Burst(at, 18, 5.0f, kChip, kSpark, 1.1f, 0.6f);
            break;
        case BoardCue::Kind::Bomb:
            Burst(at, 28, 7.0f, kSpark, kFire, 2.5f, 0.7f);
            break;
        case BoardCue::Kind::ColaExplosion:
            Burst(at, 44, 10.0f, kSpark, kCola, 4.0f, 1.0f);
            break;
    }
}

void BoardEffects::Simulate(float dt) {
    flashes_.Update(dt);
    bursts_.Update(dt);
}

void BoardEffects::Update() {
    // Contacts reported between two Updates share one budget.
    flashesThisFrame_ = 0;
    Simulate(engine::Time::deltaTime);
}

void BoardEffects::Draw(engine::Renderer2D& r) {
    auto draw = [&r](const BoardEffect& e) {
        const float t = std::clamp(e.Progress(), 0.0f, 1.0f);
        const float fade = 1.0f - t;
        engine::Color c = e.color;
        c.a *= fade;
        if (e.kind == BoardEffect::Kind::Spark) {
            // The radius falls only to 30 percent, 0.1 to 0.03 for instance; it is the alpha
            // reaching 0 that makes the spark vanish.
            const float radius = e.size * (1.0f - 0.7f * t);
            if (radius > 0.0f) r.FillCircle(e.position, radius, c);
        } else {
            // Eased out: the ring opens fast, then slows.
            const float grow = 1.0f - (1.0f - t) * (1.0f - t);
            // Halfway through its life a ring has covered 75 percent of its growth: from 0.375
            // towards 2.5 it stands at about 1.97.
            const float outer = e.size + (e.endSize - e.size) * grow;
            const float width = std::max(0.01f, e.width * fade);
            // The inner radius is held at 0 because a small ring can be born narrower than its
            // width: the modifier's starts at 0.075 with width 0.08, so as a full disc.
            r.FillRing(e.position, std::max(0.0f, outer - width), outer, c);
        }
    };
    // Flashes come first, so bursts lie on top of them.
    for (const BoardEffect& e : flashes_.effects()) draw(e);
    for (const BoardEffect& e : bursts_.effects()) draw(e);
}

}  // namespace Script::Look

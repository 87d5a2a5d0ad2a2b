#pragma once
#include <cstdint>
#include <random>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "game/gameplay/look/EffectPool.h"
#include "game/gameplay/shared/BoardCue.h"

namespace engine {
struct Collision2D;
}

namespace Script::Look {

/// The board's small cosmetic effects, drawn in world space by one renderer: a flash where a ball
/// strikes a pin (in the ball's colour), chips when an obstacle takes a ball, a burst and a flash
/// when it breaks, a shock wave and sparks when a bomb or the cola bottle explodes, a ring when a
/// ball passes a multiplier or a modifier. It listens to the board's cues and to the physics'
/// contacts, so no piece knows of it.
///
/// Cheap by construction: the effects are plain records in two fixed pools (pin flashes, the rest)
/// that never grow, pin flashes are limited per frame, and the randomness is its own seeded source,
/// never engine::Random, so a run plays the same with or without them.
class BoardEffects : public engine::Renderer {
public:
    std::string TypeName() const override { return "BoardEffects"; }

    /// Pin contacts slower than this (units per second) are a ball rolling, not a hit.
    float minPinHitSpeed = 3.0f;
    /// New pin flashes per frame at most; more hits in one frame show no flash.
    int maxPinFlashesPerFrame = 6;
    /// Slots of the two pools (read when the component starts).
    int pinFlashCapacity = 48;
    int burstCapacity = 320;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Draw(engine::Renderer2D& renderer) override;

    /// What the board's moments and contacts turn into (public for tests).
    void OnCue(const BoardCue& cue);
    void OnCollision(const engine::Collision2D& collision);
    /// A flash of `color` where a ball met a pin.
    void PinFlash(engine::Vector2 at, float speed, const engine::Color& color);
    /// `count` sparks from `at` at speeds up to `speed`, and a ring flash growing to `ringRadius`.
    void Burst(engine::Vector2 at, int count, float speed, const engine::Color& a, const engine::Color& b,
               float ringRadius, float lifetime);
    /// Advances every effect by `dt` seconds (Update does it in game time).
    void Simulate(float dt);

    const EffectPool& pinFlashes() const { return flashes_; }
    const EffectPool& bursts() const { return bursts_; }

private:
    float Uniform(float lo, float hi);

    EffectPool flashes_{48};
    EffectPool bursts_{320};
    std::minstd_rand rng_{20261226u};
    int flashesThisFrame_ = 0;
    int cueListener_ = 0;
    int collisionObserver_ = 0;
};

}  // namespace Script::Look

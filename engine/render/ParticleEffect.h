#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A small particle system drawn as soft discs in world space. While playing it emits
/// `rateOverTime` particles per second for `duration` seconds (again and again when looping) plus
/// `burstCount` at the start of each cycle; Emit(n) adds n at once. Each particle starts in a disc
/// of `shapeRadius` around the object, flies at a speed between startSpeedMin and startSpeedMax in
/// a direction within `spreadDegrees` around `directionDegrees` (0 = +x, counter-clockwise), falls
/// with `gravity` (world units / s^2, downwards), and lives between lifetimeMin and lifetimeMax
/// seconds while its size goes from its start size to start size * endSizeFactor and its colour
/// from startColor to endColor. Game time drives it (paused with the game). Random values come from
/// engine::Random, so a seeded run repeats particle for particle.
class ParticleEffect : public Renderer {
public:
    std::string TypeName() const override { return "ParticleEffect"; }

    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    float rateOverTime = 0.0f;
    int burstCount = 20;
    float lifetimeMin = 0.5f;
    float lifetimeMax = 1.0f;
    float startSpeedMin = 1.0f;
    float startSpeedMax = 3.0f;
    float startSizeMin = 0.1f;
    float startSizeMax = 0.2f;
    float endSizeFactor = 0.2f;
    Color startColor = Color::white();
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gravity = 0.0f;
    float shapeRadius = 0.0f;
    float directionDegrees = 90.0f;
    float spreadDegrees = 360.0f;
    int maxParticles = 1000;

    void Play();
    /// Stops emitting; with clear the living particles vanish too, else they finish their lives.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    /// Adds `count` particles now (capped by maxParticles), playing or not.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    /// Still emitting or with particles alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    /// Advances by `dt` game seconds (Update does it with Time::deltaTime).
    void Simulate(float dt);

    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.1f;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Draw(Renderer2D& renderer) override;

private:
    void SpawnOne();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    bool burstDone_ = false;
};

}  // namespace engine

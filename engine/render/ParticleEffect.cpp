#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer2D.h"

namespace engine {

// The first activation plays from Start (after code that made the effect has set it up);
// every later one plays again at once, so a pooled effect handed out anew is not silent.
void ParticleEffect::Start() {
    if (playOnAwake && !playing_) Play();
}

void ParticleEffect::OnEnable() {
    if (playOnAwake && started()) Play();
}

// Switched off (a pooled effect given back): nothing of the old burst is left to show later.
void ParticleEffect::OnDisable() { Stop(true); }

void ParticleEffect::Play() {
    playing_ = true;
    cycleTime_ = 0.0f;
    emitCarry_ = 0.0f;
    burstDone_ = false;
}

void ParticleEffect::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleEffect::SpawnOne() {
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    Vector2 origin = transform() ? Vector2(transform()->position()) : Vector2{};
    Vector2 offset = shapeRadius > 0.0f ? Random::insideUnitCircle() * shapeRadius : Vector2{};
    float spread = Mathf::Clamp(spreadDegrees, 0.0f, 360.0f);
    float ang = (directionDegrees + Random::Range(-spread * 0.5f, spread * 0.5f)) * Mathf::Deg2Rad;
    float speed = Random::Range(std::min(startSpeedMin, startSpeedMax), std::max(startSpeedMin, startSpeedMax));
    p.position = origin + offset;
    p.velocity = Vector2{std::cos(ang), std::sin(ang)} * speed;
    p.lifetime = std::max(1e-3f, Random::Range(std::min(lifetimeMin, lifetimeMax), std::max(lifetimeMin, lifetimeMax)));
    p.size = std::max(0.0f, Random::Range(std::min(startSizeMin, startSizeMax), std::max(startSizeMin, startSizeMax)));
    particles_.push_back(p);
}

void ParticleEffect::Emit(int count) {
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleEffect::Simulate(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    // Age and move the living ones first, so new particles start at age 0 this frame.
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    if (!burstDone_) {
        Emit(burstCount);
        burstDone_ = true;
    }
    float cycle = std::max(1e-3f, duration);
    float remaining = dt;
    while (remaining > 0.0f && playing_) {
        float step = std::min(remaining, cycle - cycleTime_);
        emitCarry_ += rateOverTime * step;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        cycleTime_ += step;
        remaining -= step;
        if (cycleTime_ >= cycle) {
            if (looping) {
                cycleTime_ = 0.0f;
                Emit(burstCount);
            } else {
                playing_ = false;
            }
        }
    }
}

void ParticleEffect::Update() { Simulate(Time::deltaTime); }

void ParticleEffect::Draw(Renderer2D& r) {
    if (particles_.empty()) return;
    Color tint = materialCount() > 0 ? ResolveColor(0, Material::kMainColor) : Color::white();
    for (const auto& p : particles_) {
        float t = Mathf::Clamp01(p.age / p.lifetime);
        Color c = Color::Lerp(startColor, endColor, t);
        c = Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        float size = p.size * (1.0f + (endSizeFactor - 1.0f) * t);
        if (size > 0.0f) r.FillCircle(p.position, size * 0.5f, c);
    }
}

}  // namespace engine

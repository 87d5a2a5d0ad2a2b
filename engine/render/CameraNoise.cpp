/*
 * Produces repeatable camera shake from a clock and a seed. Advance moves the clock, and the
 * offset and roll sample smooth noise at that time, so reading them changes nothing.
 */
#include "engine/render/CameraNoise.h"

#include <cmath>

namespace engine {
namespace {

uint32_t Hash(uint32_t x) {
    // A well-mixed integer hash (lowbias32): neighbouring lattice points get unrelated gradients.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Gradient(uint32_t seed, uint32_t channel, int64_t i) {
    // Both halves of the 64-bit index are hashed, so the pattern does not repeat after 2^32
    // lattice points.
    uint32_t h = Hash(static_cast<uint32_t>(i) ^ Hash(seed * 0x9E3779B9U + channel * 0x85EBCA6BU) ^
                      Hash(static_cast<uint32_t>(i >> 32)));
    return static_cast<float>(h) / 2147483647.5f - 1.0f;  // [-1, 1]
}

}  // namespace

float CameraNoise::Sample(uint32_t seed, uint32_t channel, double t) {
    double fl = std::floor(t);
    int64_t i = static_cast<int64_t>(fl);
    float f = static_cast<float>(t - fl);
    float g0 = Gradient(seed, channel, i), g1 = Gradient(seed, channel, i + 1);
    // 1D Perlin: gradients at the lattice, quintic fade between them. Peak |value| is 0.5.
    float v0 = g0 * f, v1 = g1 * (f - 1.0f);
    float u = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    // Doubling brings the 0.5 peak to 1: gradients 1 and -1 at f 0.5 give v0 = v1 = 0.5.
    return 2.0f * (v0 + (v1 - v0) * u);
}

void CameraNoise::Advance(float dt) {
    // The negated test also rejects NaN, which would otherwise stay in the clock for good.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    time_ += static_cast<double>(dt) * frequency * frequencyGain;
}

Vector3 CameraNoise::PositionOffset() const {
    if (amplitudeGain == 0.0f) return {};
    // Noise is 0 at whole times, so the shifts keep the axes from crossing zero together.
    return {amplitudeGain * positionAmplitude.x * Sample(seed, 0, time_),
            amplitudeGain * positionAmplitude.y * Sample(seed, 1, time_ + 0.37),
            amplitudeGain * positionAmplitude.z * Sample(seed, 2, time_ + 0.71)};
}

float CameraNoise::Roll() const {
    if (amplitudeGain == 0.0f || rollAmplitude == 0.0f) return 0.0f;
    return amplitudeGain * rollAmplitude * Sample(seed, 3, time_ + 0.13);
}

}  // namespace engine

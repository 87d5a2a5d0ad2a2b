#pragma once
#include <cstdint>

#include "engine/core/Vector3.h"

namespace engine {

/// The noise stage of a virtual camera: smooth, seeded gradient noise added to the camera's
/// position (and roll). amplitudeGain 0 keeps the camera still; 1 shakes it by up to about
/// `positionAmplitude` world units. frequencyGain speeds the shake up or down. The same seed and
/// the same frame times give the same shake; it does not draw from the game's random source.
struct CameraNoise {
    float amplitudeGain = 0.0f;
    float frequencyGain = 1.0f;
    /// Largest offset per axis at gain 1, world units (z is kept but does not move the ortho view).
    Vector3 positionAmplitude{0.3f, 0.3f, 0.0f};
    /// Largest roll at gain 1, degrees.
    float rollAmplitude = 0.0f;
    /// Base frequency at gain 1, noise cycles per second.
    float frequency = 12.0f;
    uint32_t seed = 1;

    /// Advances the noise clock by `dt` seconds (scaled by frequency and frequencyGain).
    void Advance(float dt);
    /// The current offset (x, y, z) in world units.
    Vector3 PositionOffset() const;
    /// The current roll in degrees.
    float Roll() const;
    double noiseTime() const { return time_; }
    void ResetTime() { time_ = 0.0; }

    /// Smooth noise in [-1, 1] for channel `channel` at time t; 0 at whole t.
    static float Sample(uint32_t seed, uint32_t channel, double t);

private:
    double time_ = 0.0;
};

}  // namespace engine

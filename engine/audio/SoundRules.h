#pragma once
#include "engine/audio/AudioBus.h"

namespace engine {

/// How often one sound may play: at most `maxVoices` at once and a new one no sooner than
/// `minInterval` seconds after the last, so a storm of the same event (hundreds of balls on
/// the pins) stays a pleasant patter instead of a roar.
struct SoundRules {
    int maxVoices = 4;
    double minInterval = 0.0;
    /// Level of the sound before the bus volume.
    float gain = 1.0f;
    AudioBus bus = AudioBus::Effects;
};

/// What one start of a sound asks for.
struct PlayOptions {
    /// Multiplies the sound's own gain.
    float gain = 1.0f;
    /// Playback speed (2: an octave up, and half as long).
    float pitch = 1.0f;
    /// -1 left .. 1 right.
    float pan = 0.0f;
};

}  // namespace engine

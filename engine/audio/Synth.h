#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// A small additive synthesiser that makes sound effects and music in memory, so the game needs
/// no recorded sound files. Every note has a short linear attack (no click), an exponential
/// decay and a short release at its end; all output is deterministic (noise is seeded).
///
///     AudioClip pop = Synth::Make("pop", 0.2, [](Synth::Canvas& c) {
///         c.AddTone(0.0, {.frequency = Synth::Note(72), .seconds = 0.2, .decay = 0.05});
///     });
class Synth {
public:
    enum class Wave { Sine, Triangle, Square };

    struct Tone {
        double frequency = 440.0;
        /// Glides exponentially to this frequency over the note (0: no glide).
        double endFrequency = 0.0;
        double seconds = 0.3;
        double attack = 0.003;
        /// Time constant of the exponential decay after the attack (0: held at full level).
        double decay = 0.2;
        double release = 0.01;
        float gain = 0.5f;
        Wave wave = Wave::Sine;
        /// Extra partials as (frequency ratio, level); higher ones fade faster, as a struck or
        /// plucked body does.
        std::vector<std::pair<double, float>> partials = {};
        double vibratoHz = 0.0;
        /// Vibrato depth as a fraction of the frequency.
        double vibratoDepth = 0.0;
    };

    struct Noise {
        double seconds = 0.3;
        double attack = 0.002;
        double decay = 0.1;
        double release = 0.01;
        float gain = 0.5f;
        /// One-pole low-pass cut-off in Hz; it moves linearly to endLowpassHz (0: stays).
        double lowpassHz = 4000.0;
        double endLowpassHz = 0.0;
        uint32_t seed = 1;
    };

    /// The sample buffer a clip is drawn into.
    class Canvas {
    public:
        Canvas(int sampleRate, std::size_t frames) : rate_(sampleRate), samples_(frames, 0.0f) {}
        void AddTone(double at, const Tone& tone);
        void AddNoise(double at, const Noise& noise);
        int sampleRate() const { return rate_; }
        std::vector<float>& samples() { return samples_; }

    private:
        int rate_;
        std::vector<float> samples_;
    };

    /// Frequency of a MIDI note number (69 is A4 = 440 Hz, 60 is middle C).
    static double Note(int midi);
    /// Draws `build` into a clip of `seconds`. Sound that rings past the end is cut with a short
    /// fade, or, for a `loop`, folded back onto its start so the loop joins without a seam.
    static AudioClip Make(std::string name, double seconds, const std::function<void(Canvas&)>& build,
                          bool loop = false, int sampleRate = 44100);
    /// The length in seconds of the clip that Make(name, seconds, ...) gives, without making it.
    static double Length(double seconds, int sampleRate = 44100);
    /// Scales the clip so its largest sample is `peak` (a silent clip stays silent).
    static void Normalize(AudioClip& clip, float peak);
};

}  // namespace engine

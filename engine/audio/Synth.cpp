/*
 * Draws notes and filtered noise into a float buffer and turns that buffer into a clip. Make sizes
 * a Canvas longer than the clip, runs the build callback on it, then folds the overhang back for a
 * loop or fades the end, and copies out the clip's own frames. AddTone and AddNoise add to what is
 * already there, so sounds may overlap. AddTone breaks a note into sine partials that share one
 * attack and release ramp but decay separately. Levels simply sum, and Normalize is a separate
 * step for the caller.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kTail = 2.0;  // seconds a clip may ring past its length before it is cut

// Level at `t` seconds into a sound: the attack ramp, the decay counted from the attack's end, and
// the release ramp multiply, so a short sound may be in several at once. A time of zero or less
// switches its stage off.
double Envelope(double t, double seconds, double attack, double decay, double release) {
    if (t < 0.0 || t >= seconds) return 0.0;
    double e = attack > 0.0 && t < attack ? t / attack : 1.0;
    if (decay > 0.0 && t >= attack) e *= std::exp(-(t - attack) / decay);
    const double untilEnd = seconds - t;
    if (release > 0.0 && untilEnd < release) e *= untilEnd / release;
    return e;
}

}  // namespace

// Twelve notes double the frequency: 81 gives 880 Hz, 72 about 523.25 Hz.
double Synth::Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Synth::Canvas::AddTone(double at, const Tone& tone) {
    // Written as negated comparisons so that NaN is turned away too.
    if (!(tone.seconds > 0.0) || !(tone.frequency > 0.0) || !(at >= 0.0)) return;
    const std::size_t first = static_cast<std::size_t>(at * rate_);
    if (first >= samples_.size()) return;
    // A note running past the canvas is shortened. The release is measured back from `count`, so
    // it still ends on its ramp.
    const std::size_t count = std::min(static_cast<std::size_t>(tone.seconds * rate_), samples_.size() - first);
    const double nyquist = rate_ * 0.5;

    // Partials: the wave's own harmonics (band-limited), then the extra ones.
    struct Partial {
        double ratio;
        double level;
        double decayScale;
    };
    std::vector<Partial> parts;
    switch (tone.wave) {
        case Wave::Sine:
            parts.push_back({1.0, 1.0, 1.0});
            break;
        case Wave::Triangle:
            // Odd harmonics with alternating sign, falling with the square: 1, -1/9, 1/25, -1/49,
            // 1/81.
            for (int k = 1; k <= 9; k += 2) parts.push_back({double(k), ((k / 2) % 2 ? -1.0 : 1.0) / (k * k), 1.0});
            break;
        case Wave::Square:
            for (int k = 1; k <= 15; k += 2) parts.push_back({double(k), 0.6 / k, 1.0});
            break;
    }
    // The decay time shrinks with the root of the ratio: a partial at ratio 4 fades in half the
    // time. Ratios below 1 keep the full time.
    for (const auto& [ratio, level] : tone.partials)
        parts.push_back({ratio, level, 1.0 / std::sqrt(std::max(ratio, 1.0))});

    const double f0 = tone.frequency;
    const double f1 = tone.endFrequency > 0.0 ? tone.endFrequency : f0;
    // Vibrato needs both a rate and a depth; without it or a glide the cheaper phasor path is
    // taken.
    const bool steady = f1 == f0 && !(tone.vibratoHz > 0.0 && tone.vibratoDepth != 0.0);
    const double glide = std::log(f1 / f0);
    const std::size_t attackEnd = static_cast<std::size_t>(std::max(0.0, tone.attack) * rate_);
    const std::size_t releaseStart =
        count - std::min(count, static_cast<std::size_t>(std::max(0.0, tone.release) * rate_));

    // The shared envelope (attack ramp, release ramp) once for the whole note.
    std::vector<float> ramp(count);
    for (std::size_t i = 0; i < count; ++i) {
        // With no attack attackEnd is 0, and with no release releaseStart equals `count`, so
        // neither division is reached with a zero divisor.
        double e = i < attackEnd ? static_cast<double>(i) / attackEnd : 1.0;
        if (i >= releaseStart) e *= static_cast<double>(count - i) / (count - releaseStart);
        ramp[i] = static_cast<float>(e);
    }
    float* out = samples_.data() + first;
    std::vector<double> track;  // phase of the fundamental, for a gliding or wavering note
    for (const Partial& part : parts) {
        // Skipped only if both ends of the glide lie at or above half the sample rate; a partial
        // that crosses it is judged sample by sample below.
        if (f0 * part.ratio >= nyquist && f1 * part.ratio >= nyquist) continue;
        const double decay = tone.decay > 0.0 ? tone.decay * part.decayScale : 0.0;
        // The factor per sample that brings the level down to 1/e after `decay` seconds; 1 holds
        // it.
        const double k = decay > 0.0 ? std::exp(-1.0 / (decay * rate_)) : 1.0;
        const double level = part.level * tone.gain;
        double env = 1.0;
        if (steady) {
            // A fixed frequency: turn a phasor instead of calling sin for every sample.
            const double w = kTwoPi * f0 * part.ratio / rate_;
            const double cr = std::cos(w), sr = std::sin(w);
            double c = 1.0, sn = 0.0;
            for (std::size_t i = 0; i < count; ++i) {
                out[i] += static_cast<float>(sn * level * env * ramp[i]);
                // Turns the point (c, sn) by the fixed angle per sample. `ns` is kept aside
                // because the next line still needs the old sine.
                const double ns = sn * cr + c * sr;
                c = c * cr - sn * sr;
                sn = ns;
                if (i >= attackEnd) env *= k;
                if ((i & 1023) == 1023) {
                    // Rounding makes the phasor's length drift, so every 1024 samples it is
                    // brought back to 1.
                    const double norm = 1.0 / std::sqrt(c * c + sn * sn);
                    c *= norm;
                    sn *= norm;
                    if (env < 1e-5) break;  // faded out of hearing
                }
            }
        } else {
            // A moving frequency: the partials follow the fundamental's phase track.
            if (track.empty()) {
                track.resize(count);
                double phase = 0.0;
                for (std::size_t i = 0; i < count; ++i) {
                    const double t = static_cast<double>(i) / rate_;
                    // Equal times give equal intervals: from 440 to 880 Hz, the halfway point is
                    // about 622 Hz, not 660.
                    double f = f0 * std::exp(glide * (t / tone.seconds));
                    if (tone.vibratoHz > 0.0) f *= 1.0 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
                    phase += kTwoPi * f / rate_;
                    track[i] = phase;
                }
            }
            const double maxPhaseStep = kTwoPi * 0.5;  // a partial above half the rate is left out
            for (std::size_t i = 0; i < count; ++i) {
                const double step = (i ? track[i] - track[i - 1] : track[0]) * part.ratio;
                if (step < maxPhaseStep)
                    out[i] += static_cast<float>(std::sin(track[i] * part.ratio) * level * env * ramp[i]);
                // The decay runs on even while the partial is too high to be drawn, so it comes
                // back at the right level.
                if (i >= attackEnd) env *= k;
                if ((i & 1023) == 1023 && env < 1e-5) break;
            }
        }
    }
}

void Synth::Canvas::AddNoise(double at, const Noise& noise) {
    if (!(noise.seconds > 0.0)) return;
    // A negative start is moved to 0 here, whereas AddTone drops such a note.
    const std::size_t first = static_cast<std::size_t>(std::max(0.0, at) * rate_);
    const std::size_t count = static_cast<std::size_t>(noise.seconds * rate_);
    // The xorshift steps below would stay at 0 forever if started from 0.
    uint32_t state = noise.seed ? noise.seed : 1u;
    double low = 0.0;
    const double endCut = noise.endLowpassHz > 0.0 ? noise.endLowpassHz : noise.lowpassHz;
    for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const double t = static_cast<double>(i) / rate_;
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double white = (state / 4294967295.0) * 2.0 - 1.0;
        const double cut = noise.lowpassHz + (endCut - noise.lowpassHz) * (t / noise.seconds);
        // Share of the gap to the new sample that the filter closes: about 0.43 for 4000 Hz at
        // 44100. The floor of 1 Hz keeps it above zero.
        const double a = 1.0 - std::exp(-kTwoPi * std::max(cut, 1.0) / rate_);
        low += (white - low) * a;
        samples_[first + i] +=
            static_cast<float>(low * noise.gain * Envelope(t, noise.seconds, noise.attack, noise.decay, noise.release));
    }
}

namespace {
// Make and Length both round down to whole frames here, so the length announced matches the clip
// made.
std::size_t ClipFrames(double seconds, int sampleRate) {
    return static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate);
}
}  // namespace

double Synth::Length(double seconds, int sampleRate) {
    return sampleRate > 0 ? static_cast<double>(ClipFrames(seconds, sampleRate)) / sampleRate : 0.0;
}

AudioClip Synth::Make(std::string name, double seconds, const std::function<void(Canvas&)>& build, bool loop,
                      int sampleRate) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = sampleRate;
    const std::size_t frames = ClipFrames(seconds, sampleRate);
    // Half a second at 44100 Hz gives 22050 frames plus 88200 of room to ring.
    Canvas canvas(sampleRate, frames + static_cast<std::size_t>(kTail * sampleRate));
    if (build) build(canvas);
    std::vector<float>& s = canvas.samples();
    if (loop && frames > 0) {
        // The remainder lets a loop shorter than the tail wrap more than once: in a 1 second loop
        // at 44100 Hz, frames 44200 and 88300 both land on 100.
        for (std::size_t i = frames; i < s.size(); ++i) s[i % frames] += s[i];
    } else {
        // Cut what rings on past the end with a 5 ms fade.
        const std::size_t fade = std::min<std::size_t>(frames, static_cast<std::size_t>(0.005 * sampleRate));
        // At 44100 Hz this covers the last 220 samples, from full level down to 1/220.
        for (std::size_t i = 0; i < fade; ++i) s[frames - fade + i] *= static_cast<float>(fade - i) / fade;
    }
    // A copy of just the clip's own length: the canvas keeps room for the ringing tail, which
    // would otherwise stay allocated with every clip for as long as the clip lives.
    clip.samples.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(frames));
    return clip;
}

void Synth::Normalize(AudioClip& clip, float peak) {
    const float p = clip.Peak();
    // A silent clip has no peak to divide by.
    if (p <= 0.0f) return;
    const float k = peak / p;
    for (float& s : clip.samples) s *= k;
}

}  // namespace engine

/*
 * Mixes playing voices into interleaved stereo floats. The controlling side only pushes commands
 * into a queue and sets atomics for volume and pause; Render, on the audio side, drains the queue,
 * then works in blocks of at most kBlockFrames. In each block the voices are summed per bus, the
 * buses are added with their volumes, and a limiter holds the peaks down. Voices, bus gains and
 * the limiter's gain are changed only while rendering once the mixer is built, which is why they
 * need no lock.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
constexpr float kReleaseSeconds = 0.15f;
}  // namespace

AudioMixer::AudioMixer(int outputRate) : outputRate_(outputRate > 0 ? outputRate : 44100) {
    for (auto& v : busVolume_) v.store(1.0f);
    for (auto& p : busPaused_) p.store(false);
    busGain_.fill(1.0f);
    busMix_.assign(static_cast<std::size_t>(kAudioBusCount) * kBlockFrames * 2, 0.0f);
    // The share of the gap to full gain that is recovered per frame. At 44100 Hz it is 1 - exp(-1
    // / 6615), about 0.00015, so after 0.15 s some 37% of the gap is left.
    limiterRelease_ = 1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(outputRate_)));
}

bool AudioMixer::Submit(const AudioCommand& command) { return queue_.Push(command); }

void AudioMixer::SetBusVolume(AudioBus bus, float volume) {
    if (!(volume >= 0.0f)) volume = 0.0f;  // also NaN
    busVolume_[static_cast<std::size_t>(bus)].store(std::min(volume, 1.0f), std::memory_order_relaxed);
}

float AudioMixer::busVolume(AudioBus bus) const {
    return busVolume_[static_cast<std::size_t>(bus)].load(std::memory_order_relaxed);
}

void AudioMixer::SetBusPaused(AudioBus bus, bool paused) {
    busPaused_[static_cast<std::size_t>(bus)].store(paused, std::memory_order_relaxed);
}

bool AudioMixer::busPaused(AudioBus bus) const {
    return busPaused_[static_cast<std::size_t>(bus)].load(std::memory_order_relaxed);
}

void AudioMixer::ResetStats() {
    limiterMinGain_.store(1.0f, std::memory_order_relaxed);
    dropped_.store(0, std::memory_order_relaxed);
}

// Only marks the voice; MixVoice frees the slot once the fade reaches 0. The slope is set for a
// fall from 1, so a voice at 0.5 is silent after half of `seconds`. A fade-in still under way is
// replaced.
void AudioMixer::FadeOut(Voice& v, float seconds) {
    v.stopAtSilence = true;
    if (seconds <= 0.0f) {
        v.fade = 0.0f;
        v.fadeStep = 0.0f;
        return;
    }
    v.fadeStep = -1.0f / (seconds * static_cast<float>(outputRate_));
}

void AudioMixer::Start(const AudioCommand& c) {
    // MixVoice reads a sample before it checks the position, so an empty clip must not get a
    // voice. A rate of 0 would give a step of 0, and the voice would never end.
    if (!c.clip || c.clip->samples.empty() || c.clip->sampleRate <= 0) return;
    Voice* slot = nullptr;
    for (Voice& v : voices_) {
        if (!v.clip) {
            slot = &v;
            break;
        }
    }
    if (!slot) {
        // Full: a new board effect is dropped; music and interface voices take the place of the
        // oldest board effect, and are never cut themselves.
        if (c.bus != AudioBus::Effects) {
            // Start numbers only grow, so the smallest is the oldest. With no effect voice to
            // replace, slot stays null and the command is counted as dropped.
            for (Voice& v : voices_) {
                if (v.bus == AudioBus::Effects && (!slot || v.started < slot->started)) slot = &v;
            }
        }
        if (!slot) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
    const float pan = std::clamp(std::isfinite(c.pan) ? c.pan : 0.0f, -1.0f, 1.0f);
    // Pan -1..1 becomes an angle of 0..90 degrees. Pan 0 gives 45 degrees and 0.707 x 1.414 = 1 on
    // both sides; pan 0.5 gives about 0.54 on the left, and 1.31 capped to 1 on the right.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;  // equal power
    // A gain that is not finite means silence, while such a pitch falls back to normal speed.
    const float gain = std::isfinite(c.gain) ? std::clamp(c.gain, 0.0f, 4.0f) : 0.0f;
    const float pitch = std::isfinite(c.pitch) ? std::clamp(c.pitch, 0.125f, 8.0f) : 1.0f;
    Voice v;
    v.clip = c.clip;
    v.id = c.voice;
    // Clip samples to advance per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output
    // moves 0.5 each time.
    v.step = static_cast<double>(pitch) * c.clip->sampleRate / outputRate_;
    // Centre keeps the clip's level on both sides; a side never goes above it.
    v.gainLeft = gain * std::min(1.0f, std::cos(angle) * 1.41421356f);
    v.gainRight = gain * std::min(1.0f, std::sin(angle) * 1.41421356f);
    v.loop = c.loop;
    v.bus = c.bus;
    v.started = ++startCounter_;
    if (c.fadeSeconds > 0.0f) {
        v.fade = 0.0f;
        v.fadeStep = 1.0f / (c.fadeSeconds * static_cast<float>(outputRate_));
    }
    *slot = v;
}

void AudioMixer::Apply(const AudioCommand& c) {
    switch (c.kind) {
        case AudioCommand::Kind::Play:
            Start(c);
            break;
        case AudioCommand::Kind::Stop:
            for (Voice& v : voices_) {
                if (v.clip && v.id == c.voice) FadeOut(v, c.fadeSeconds);
            }
            break;
        case AudioCommand::Kind::StopBus:
            for (Voice& v : voices_) {
                if (v.clip && v.bus == c.bus) FadeOut(v, c.fadeSeconds);
            }
            break;
    }
}

void AudioMixer::MixVoice(Voice& v, float* bus, int frames) {
    const float* src = v.clip->samples.data();
    const int n = v.clip->frames();
    for (int i = 0; i < frames; ++i) {
        // The fade moves on every frame, not every block, so its ramp has no steps. On reaching
        // either end it is pinned there and the step cleared.
        if (v.fadeStep != 0.0f) {
            v.fade += v.fadeStep;
            if (v.fade >= 1.0f) {
                v.fade = 1.0f;
                v.fadeStep = 0.0f;
            } else if (v.fade <= 0.0f) {
                v.fade = 0.0f;
                v.fadeStep = 0.0f;
            }
        }
        if (v.stopAtSilence && v.fade <= 0.0f) {
            // A null clip marks the slot as free for Start.
            v.clip = nullptr;
            return;
        }
        // Interpolates between neighbours: position 10.25 takes 75% of sample 10 and 25% of sample
        // 11. After the last sample a loop blends towards its first one, and a single play towards
        // 0.
        const int i0 = static_cast<int>(v.position);
        const float t = static_cast<float>(v.position - i0);
        const float a = src[i0];
        const float b = (i0 + 1 < n) ? src[i0 + 1] : (v.loop ? src[0] : 0.0f);
        const float s = (a + (b - a) * t) * v.fade;
        bus[2 * i] += s * v.gainLeft;
        bus[2 * i + 1] += s * v.gainRight;
        v.position += v.step;
        if (v.position >= n) {
            if (!v.loop) {
                v.clip = nullptr;
                return;
            }
            // Keeps the fraction, so the loop stays in time: with 100 samples, 100.5 becomes 0.5.
            // The remainder also covers a step longer than the whole clip, where subtracting n
            // once could leave the index out of range.
            v.position = std::fmod(v.position, static_cast<double>(n));
        }
    }
}

void AudioMixer::RenderBlock(float* out, int frames) {
    const std::size_t blockFloats = static_cast<std::size_t>(kBlockFrames) * 2;
    std::fill(busMix_.begin(), busMix_.end(), 0.0f);
    bool paused[kAudioBusCount];
    for (int b = 0; b < kAudioBusCount; ++b)
        paused[b] = busPaused_[static_cast<std::size_t>(b)].load(std::memory_order_relaxed);
    int active = 0;
    for (Voice& v : voices_) {
        if (!v.clip) continue;
        const int b = static_cast<int>(v.bus);
        // Voices on a paused bus do not advance, so they resume where they stopped; they still
        // hold their slots and count as active.
        if (!paused[b]) MixVoice(v, busMix_.data() + blockFloats * static_cast<std::size_t>(b), frames);
        if (v.clip) ++active;
    }
    activeVoices_.store(active, std::memory_order_relaxed);

    // Volume changes glide over one block instead of jumping, which would click.
    const bool mute = muted_.load(std::memory_order_relaxed);
    float from[kAudioBusCount];
    float delta[kAudioBusCount];
    // The glide lands exactly on the target at the block's last frame: from 0 to 1 over 4 frames
    // gives 0.25, 0.5, 0.75, 1. The target is stored now as the next block's start.
    for (int b = 0; b < kAudioBusCount; ++b) {
        const float target = mute ? 0.0f : busVolume_[static_cast<std::size_t>(b)].load(std::memory_order_relaxed);
        from[b] = busGain_[static_cast<std::size_t>(b)];
        delta[b] = (target - from[b]) / static_cast<float>(frames);
        busGain_[static_cast<std::size_t>(b)] = target;
    }
    float minGain = limiterGain_;
    for (int i = 0; i < frames; ++i) {
        float l = 0.0f;
        float r = 0.0f;
        for (int b = 0; b < kAudioBusCount; ++b) {
            const float g = from[b] + delta[b] * static_cast<float>(i + 1);
            const float* m = busMix_.data() + blockFloats * static_cast<std::size_t>(b);
            l += m[2 * i] * g;
            r += m[2 * i + 1] * g;
        }
        // Peak limiter: instant attack (the gain drops to exactly what keeps this sample under
        // the ceiling), smooth release back to 1.
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // Both channels share one gain, taken from the louder, so limiting does not shift the
        // stereo image.
        if (peak * limiterGain_ > kCeiling) {
            limiterGain_ = kCeiling / peak;
        } else {
            limiterGain_ += (1.0f - limiterGain_) * limiterRelease_;
            // The release has just raised the gain, which may push this same sample over the
            // ceiling, so it is checked again.
            if (peak * limiterGain_ > kCeiling) limiterGain_ = kCeiling / peak;
        }
        minGain = std::min(minGain, limiterGain_);
        out[2 * i] = l * limiterGain_;
        out[2 * i + 1] = r * limiterGain_;
    }
    // Keeps the lowest gain since ResetStats; 1 means the limiter has not acted.
    if (minGain < limiterMinGain_.load(std::memory_order_relaxed))
        limiterMinGain_.store(minGain, std::memory_order_relaxed);
}

void AudioMixer::Render(float* out, int frames) {
    AudioCommand c;
    while (queue_.Pop(c)) Apply(c);
    // Checked after the queue is drained, so commands sent during a full pause do not pile up.
    // Sounds started then wait at their first sample, and fades stand still.
    if (allPaused_.load(std::memory_order_relaxed)) {
        std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(std::max(frames, 0)) * 2);
        return;
    }
    while (frames > 0) {
        const int n = std::min(frames, kBlockFrames);
        RenderBlock(out, n);
        out += 2 * n;
        frames -= n;
    }
}

}  // namespace engine

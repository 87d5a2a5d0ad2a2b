#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioBus.h"
#include "engine/audio/AudioCommandQueue.h"

namespace engine {

struct AudioClip;

/// One order from the frame to the mixer.
struct AudioCommand {
    enum class Kind : uint8_t { Play, Stop, StopBus };
    Kind kind = Kind::Play;
    /// The voice started or stopped (ids are handed out by the caller, never 0).
    uint32_t voice = 0;
    /// Play: the clip; it must outlive the mixer.
    const AudioClip* clip = nullptr;
    float gain = 1.0f;
    /// -1 left .. 1 right.
    float pan = 0.0f;
    /// Playback speed: 2 is an octave up.
    float pitch = 1.0f;
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    /// Play: fade in over this many seconds; Stop / StopBus: fade out.
    float fadeSeconds = 0.0f;
};

/// Our own software mixer: voices of in-memory clips, summed per bus, each bus scaled by its
/// volume, then a peak limiter that keeps the output below kCeiling (about -1.2 dBFS).
///
/// Threads: the frame calls Submit and the Set* calls; exactly one other thread (the sound
/// device's callback, or the frame itself when there is no device) calls Render. Nothing
/// locks: commands travel through a fixed ring, volumes and pauses are atomics, so the frame
/// never waits for the device.
class AudioMixer {
public:
    static constexpr int kMaxVoices = 48;
    static constexpr std::size_t kQueueCapacity = 2048;
    /// Largest sample the output reaches: 10^(-1.2 / 20).
    static constexpr float kCeiling = 0.8709636f;
    /// Frames mixed in one pass; longer renders are done in passes.
    static constexpr int kBlockFrames = 512;

    explicit AudioMixer(int outputRate = 44100);

    int outputRate() const { return outputRate_; }

    // ---- the frame's side ----
    /// Queues a command; false when the ring is full (the command is dropped).
    bool Submit(const AudioCommand& command);
    void SetBusVolume(AudioBus bus, float volume);
    float busVolume(AudioBus bus) const;
    void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
    bool muted() const { return muted_.load(std::memory_order_relaxed); }
    /// A paused bus keeps its voices where they are until it goes on again.
    void SetBusPaused(AudioBus bus, bool paused);
    bool busPaused(AudioBus bus) const;
    /// Everything stands still (the app is in the background): silence, no voice advances.
    void SetAllPaused(bool paused) { allPaused_.store(paused, std::memory_order_relaxed); }
    bool allPaused() const { return allPaused_.load(std::memory_order_relaxed); }

    // ---- the device's side ----
    /// Mixes `frames` stereo frames (interleaved left, right) into `out`, overwriting it.
    void Render(float* out, int frames);

    // ---- figures (any thread) ----
    /// Voices sounding after the last Render.
    int activeVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
    /// The smallest limiter gain since the last ResetStats (1 = the limiter never acted).
    float limiterMinGain() const { return limiterMinGain_.load(std::memory_order_relaxed); }
    /// Voices that found no free slot.
    int droppedVoices() const { return dropped_.load(std::memory_order_relaxed); }
    void ResetStats();

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        uint32_t id = 0;
        double position = 0.0;
        double step = 1.0;
        float gainLeft = 0.0f;
        float gainRight = 0.0f;
        float fade = 1.0f;      // current fade level
        float fadeStep = 0.0f;  // per frame; negative while fading out
        bool stopAtSilence = false;
        bool loop = false;
        AudioBus bus = AudioBus::Effects;
        uint64_t started = 0;  // start order, to steal the oldest
    };

    void Apply(const AudioCommand& c);
    void Start(const AudioCommand& c);
    void FadeOut(Voice& v, float seconds);
    void MixVoice(Voice& v, float* bus, int frames);
    void RenderBlock(float* out, int frames);

    int outputRate_;
    AudioCommandQueue<AudioCommand, kQueueCapacity> queue_;
    std::array<std::atomic<float>, kAudioBusCount> busVolume_;
    std::array<std::atomic<bool>, kAudioBusCount> busPaused_;
    std::atomic<bool> muted_{false};
    std::atomic<bool> allPaused_{false};

    // Owned by the rendering thread.
    std::array<Voice, kMaxVoices> voices_{};
    std::array<float, kAudioBusCount> busGain_{};  // smoothed volume actually applied
    std::vector<float> busMix_;                    // kAudioBusCount blocks of stereo frames
    float limiterGain_ = 1.0f;
    float limiterRelease_ = 0.0f;
    uint64_t startCounter_ = 0;

    std::atomic<int> activeVoices_{0};
    std::atomic<float> limiterMinGain_{1.0f};
    std::atomic<int> dropped_{0};
};

}  // namespace engine

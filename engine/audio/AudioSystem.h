#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioFileLog.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundRules.h"
#include "engine/audio/VoiceLimiter.h"
#include "engine/core/IEngineSystem.h"

namespace engine {

class Engine;
struct AudioClip;
struct LazyClip;

/// How the program wants its sound.
struct AudioOptions {
    /// Open a sound device (SDL's dummy driver when headless). Off: the frame mixes the sound
    /// itself, a frame's worth at a time, which tests use to look at the output.
    bool openDevice = true;
    bool headless = false;
    /// Write every sound played to "sounds.jsonl" in the data folder.
    bool writeLog = true;
};

/// The engine's sound: the registry of sounds, the voice limits, the mixer and its device, the
/// log of what was played, and the pauses. Effects and music stand still while the game is
/// paused (time scale 0); everything does while the app is in the background. The volumes and
/// the mute switch come from the settings store (AudioSettings). Game code reaches it through
/// the static `Audio` calls.
class AudioSystem final : public IEngineSystem {
public:
    static constexpr int kSystemOrder = 950;  // after rendering: the frame's sounds are all in

    /// Creates the system and gives it to `engine`; the one current system until it is destroyed.
    static AudioSystem* Install(Engine& engine, const AudioOptions& options);
    static AudioSystem* Current();

    explicit AudioSystem(const AudioOptions& options);
    ~AudioSystem() override;

    /// Adds a sound by its clip's name; a name already known keeps its first clip and rules
    /// (clips may be sounding on the device's thread) and gives the same id. 0 for no clip.
    int Register(std::shared_ptr<const AudioClip> clip, const SoundRules& rules);
    /// The same for a sound made on first need; a name already known keeps its first entry.
    int Register(LazyClip clip, const SoundRules& rules);
    /// The id of a registered name, 0 when unknown.
    int Find(const std::string& name) const;
    /// The clip of sound `id`, made now if it was registered lazily; nullptr for no such sound.
    const AudioClip* Clip(int id);
    /// Whether the clip of sound `id` exists yet (a lazy one is made when first heard).
    bool ClipMade(int id) const;
    /// The length in seconds that the voice limits give sound `id` (0 for no such sound).
    double Length(int id) const;
    const SoundRules* Rules(int id) const;

    /// Starts sound `id` unless its limits refuse it; true when it started.
    bool Play(int id, const PlayOptions& options);
    /// Loops `id` on the music bus, fading out the loop before; the loop already playing goes on.
    void PlayMusic(int id, float fadeSeconds);
    /// Plays `id` once on the music bus after fading out the loop.
    void PlaySting(int id, float fadeSeconds);
    void StopMusic(float fadeSeconds);
    int currentMusic() const { return music_; }

    /// Applies the stored volumes and mute switch to the mixer.
    void ApplySettings();
    /// Writes the sounds played since the last frame's end to the sound log now (a process that
    /// ends without tearing the engine down).
    void FlushLog() { log_.Flush(); }

    AudioMixer& mixer() { return mixer_; }
    bool deviceOpen() const { return device_.isOpen(); }
    /// Whether anything can hear what is played: an open device, or an offline capture. When
    /// nothing can, sounds still keep their limits and are logged, but nothing is mixed and lazy
    /// clips are never made.
    bool listening() const { return device_.isOpen() || static_cast<bool>(capture_); }
    std::string driver() const { return device_.driver(); }
    /// Closes the device; from then on the frame mixes a frame's worth of sound at its end and
    /// hands it to `capture` (interleaved stereo frames) when one is set. A music loop started
    /// while nothing listened joins the mix from its start.
    void RenderOffline(std::function<void(const float*, int)> capture);
    /// Sounds started since the system was made.
    int64_t played() const { return played_; }

    void OnPollInput() override;
    void OnEndOfFrame() override;

private:
    struct Sound {
        std::shared_ptr<const AudioClip> clip;  // null until a lazy clip is made
        std::function<std::shared_ptr<const AudioClip>()> make;
        std::string name;
        double length = 0.0;
        SoundRules rules;
        std::string logName;  // the name as a JSON string, made once
    };
    int Add(Sound sound);

    uint32_t Submit(int id, const PlayOptions& options, bool loop, float fadeSeconds);
    void Log(const Sound& s, float gain, float pitch, bool loop);
    void FollowGamePause();

    AudioOptions options_;
    AudioMixer mixer_;
    AudioDevice device_;
    AudioFileLog log_;
    VoiceLimiter limiter_;
    std::vector<Sound> sounds_;
    uint32_t nextVoice_ = 1;
    int music_ = 0;
    uint32_t musicVoice_ = 0;
    bool musicMixed_ = false;  // the loop of music_ went to the mixer
    int64_t played_ = 0;
    int pauseListener_ = 0;
    bool gamePaused_ = false;
    bool offline_ = false;
    std::function<void(const float*, int)> capture_;
    std::vector<float> offlineBuffer_;
    double offlineFrames_ = 0.0;
};

}  // namespace engine

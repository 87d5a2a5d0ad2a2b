#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

AudioSystem* gCurrent = nullptr;

// A fader position in percent to a gain: squared, so the steps sound about even.
float FaderGain(int percent) {
    const float f = static_cast<float>(percent) / 100.0f;
    return f * f;
}

}  // namespace

AudioSystem* AudioSystem::Install(Engine& engine, const AudioOptions& options) {
    auto system = std::make_unique<AudioSystem>(options);
    AudioSystem* raw = system.get();
    engine.AdoptSystem(std::move(system), kSystemOrder);
    return raw;
}

AudioSystem* AudioSystem::Current() { return gCurrent; }

AudioSystem::AudioSystem(const AudioOptions& options) : options_(options) {
    gCurrent = this;
    ApplySettings();
    if (options_.openDevice) {
        std::string error;
        if (!device_.Open(mixer_, options_.headless, error)) {
            Debug::LogWarning("[AudioSystem] no sound output (" + error + "); playing on silently");
            offline_ = true;
        }
    } else {
        offline_ = true;
    }
    pauseListener_ = Application::AddPauseListener([this](bool paused) { mixer_.SetAllPaused(paused); });
}

AudioSystem::~AudioSystem() {
    Application::RemovePauseListener(pauseListener_);
    device_.Close();  // the device's thread stops reading the clips before they go
    log_.Flush();
    if (gCurrent == this) gCurrent = nullptr;
}

int AudioSystem::Register(std::shared_ptr<const AudioClip> clip, const SoundRules& rules) {
    if (!clip) return 0;
    if (const int known = Find(clip->name)) return known;
    std::string logName = AudioFileLog::Quote(clip->name);
    sounds_.push_back({std::move(clip), rules, std::move(logName)});
    limiter_.Resize(static_cast<int>(sounds_.size()));
    return static_cast<int>(sounds_.size());
}

int AudioSystem::Find(const std::string& name) const {
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        if (sounds_[i].clip->name == name) return static_cast<int>(i) + 1;
    }
    return 0;
}

const AudioClip* AudioSystem::Clip(int id) const {
    return id >= 1 && id <= static_cast<int>(sounds_.size()) ? sounds_[static_cast<std::size_t>(id - 1)].clip.get()
                                                             : nullptr;
}

const SoundRules* AudioSystem::Rules(int id) const {
    return id >= 1 && id <= static_cast<int>(sounds_.size()) ? &sounds_[static_cast<std::size_t>(id - 1)].rules
                                                             : nullptr;
}

void AudioSystem::ApplySettings() {
    const float effects = FaderGain(AudioSettings::EffectsPercent());
    mixer_.SetBusVolume(AudioBus::Effects, effects);
    mixer_.SetBusVolume(AudioBus::Ui, effects);
    mixer_.SetBusVolume(AudioBus::Music, FaderGain(AudioSettings::MusicPercent()));
    mixer_.SetMuted(!AudioSettings::SoundOn());
}

uint32_t AudioSystem::Submit(int id, const PlayOptions& options, bool loop, float fadeSeconds) {
    const Sound& s = sounds_[static_cast<std::size_t>(id - 1)];
    AudioCommand c;
    c.kind = AudioCommand::Kind::Play;
    c.voice = nextVoice_++;
    if (nextVoice_ == 0) nextVoice_ = 1;
    c.clip = s.clip.get();
    c.gain = s.rules.gain * options.gain;
    c.pitch = options.pitch;
    c.pan = options.pan;
    c.bus = s.rules.bus;
    c.loop = loop;
    c.fadeSeconds = fadeSeconds;
    if (!mixer_.Submit(c)) return 0;
    ++played_;
    Log(s, c.gain, c.pitch, loop);
    return c.voice;
}

void AudioSystem::Log(const Sound& s, float gain, float pitch, bool loop) {
    if (options_.writeLog)
        log_.Add(s.logName, AudioBusName(s.rules.bus), Time::time, Time::frameCount, gain, pitch, loop);
}

bool AudioSystem::Play(int id, const PlayOptions& options) {
    const AudioClip* clip = Clip(id);
    if (!clip) return false;
    const SoundRules& rules = sounds_[static_cast<std::size_t>(id - 1)].rules;
    const float pitch = std::isfinite(options.pitch) && options.pitch > 0.0f ? options.pitch : 1.0f;
    // No sound can have more voices than the mixer has.
    const int maxVoices = std::min(rules.maxVoices, AudioMixer::kMaxVoices);
    if (!limiter_.TryStart(id - 1, Time::unscaledTime, clip->length() / pitch, maxVoices, rules.minInterval)) {
        return false;
    }
    PlayOptions o = options;
    o.pitch = pitch;
    return Submit(id, o, false, 0.0f) != 0;
}

void AudioSystem::PlayMusic(int id, float fadeSeconds) {
    if (!Clip(id) || id == music_) return;
    StopMusic(fadeSeconds);
    musicVoice_ = Submit(id, {}, true, fadeSeconds);
    music_ = musicVoice_ ? id : 0;
}

void AudioSystem::PlaySting(int id, float fadeSeconds) {
    if (!Clip(id)) return;
    StopMusic(fadeSeconds);
    Submit(id, {}, false, 0.0f);
}

void AudioSystem::StopMusic(float fadeSeconds) {
    if (musicVoice_) {
        AudioCommand c;
        c.kind = AudioCommand::Kind::Stop;
        c.voice = musicVoice_;
        c.fadeSeconds = fadeSeconds;
        mixer_.Submit(c);
    }
    musicVoice_ = 0;
    music_ = 0;
}

void AudioSystem::RenderOffline(std::function<void(const float*, int)> capture) {
    device_.Close();
    offline_ = true;
    capture_ = std::move(capture);
}

void AudioSystem::FollowGamePause() {
    const bool paused = Time::timeScale <= 0.0f;
    if (paused == gamePaused_) return;
    gamePaused_ = paused;
    mixer_.SetBusPaused(AudioBus::Effects, paused);
    mixer_.SetBusPaused(AudioBus::Music, paused);
}

void AudioSystem::OnPollInput() { FollowGamePause(); }

void AudioSystem::OnEndOfFrame() {
    FollowGamePause();
    if (options_.writeLog) log_.Flush();
    if (!offline_) return;
    // No device: the frame mixes its own share of sound, so voices still start and end on time.
    offlineFrames_ += static_cast<double>(Time::unscaledDeltaTime) * mixer_.outputRate();
    const int n = static_cast<int>(offlineFrames_);
    if (n <= 0) return;
    offlineFrames_ -= n;
    if (offlineBuffer_.size() < static_cast<std::size_t>(n) * 2) offlineBuffer_.resize(static_cast<std::size_t>(n) * 2);
    mixer_.Render(offlineBuffer_.data(), n);
    if (capture_) capture_(offlineBuffer_.data(), n);
}

}  // namespace engine

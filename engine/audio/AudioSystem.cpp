/*
 * Turns requests to play a sound into commands for the mixer and decides whether there is anything
 * to mix at all. Play first passes the voice limiter and then shares Submit with PlayMusic and
 * PlaySting, which skip the limiter. Submit numbers the voice, hands it to the mixer if something
 * is listening, and counts and logs it. The sound is rendered either by the device's thread or,
 * once RenderOffline has closed the device, by OnEndOfFrame. Sound ids are positions in sounds_
 * plus one, and entries are never removed, so an id stays valid and 0 can mean no sound.
 */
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
    // The default music setting of 70 percent gives 0.7 * 0.7 = 0.49.
    const float f = static_cast<float>(percent) / 100.0f;
    return f * f;
}

}  // namespace

// The raw pointer is taken before ownership moves to the engine; the caller must not delete it.
AudioSystem* AudioSystem::Install(Engine& engine, const AudioOptions& options) {
    auto system = std::make_unique<AudioSystem>(options);
    AudioSystem* raw = system.get();
    engine.AdoptSystem(std::move(system), kSystemOrder);
    return raw;
}

AudioSystem* AudioSystem::Current() { return gCurrent; }

AudioSystem::AudioSystem(const AudioOptions& options) : options_(options) {
    gCurrent = this;
    // Volumes and mute are set before the device opens, so no other thread can render with unset
    // ones.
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
    // The listener captured this object's address, so it has to go before the members it uses.
    Application::RemovePauseListener(pauseListener_);
    device_.Close();  // the device's thread stops reading the clips before they go
    log_.Flush();
    // Cleared only if it still points here: a system built later has already put itself in its
    // place.
    if (gCurrent == this) gCurrent = nullptr;
}

int AudioSystem::Register(std::shared_ptr<const AudioClip> clip, const SoundRules& rules) {
    if (!clip) return 0;
    Sound s;
    s.name = clip->name;
    // Name and length are read while `clip` still holds the pointer; the move below empties it.
    s.length = clip->length();
    s.clip = std::move(clip);
    s.rules = rules;
    return Add(std::move(s));
}

int AudioSystem::Register(LazyClip clip, const SoundRules& rules) {
    if (!clip.make || clip.name.empty()) return 0;
    Sound s;
    s.name = std::move(clip.name);
    s.length = clip.length;
    s.make = std::move(clip.make);
    s.rules = rules;
    return Add(std::move(s));
}

int AudioSystem::Add(Sound sound) {
    // For a known name the new entry is discarded, along with its clip and rules.
    if (const int known = Find(sound.name)) return known;
    sound.logName = AudioFileLog::Quote(sound.name);
    sounds_.push_back(std::move(sound));
    // The limiter is indexed by id - 1, so it has to grow with sounds_ before the new id can be
    // played.
    limiter_.Resize(static_cast<int>(sounds_.size()));
    return static_cast<int>(sounds_.size());
}

int AudioSystem::Find(const std::string& name) const {
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        if (sounds_[i].name == name) return static_cast<int>(i) + 1;
    }
    return 0;
}

const AudioClip* AudioSystem::Clip(int id) {
    if (id < 1 || id > static_cast<int>(sounds_.size())) return nullptr;
    Sound& s = sounds_[static_cast<std::size_t>(id - 1)];
    if (!s.clip && s.make) {
        s.clip = s.make();
        // The maker is dropped even when it gave nothing, so a failed sound is tried and reported
        // once and later calls just return nullptr.
        s.make = nullptr;
        if (!s.clip) Debug::LogError("[AudioSystem] the sound \"" + s.name + "\" could not be made");
    }
    return s.clip.get();
}

bool AudioSystem::ClipMade(int id) const {
    return id >= 1 && id <= static_cast<int>(sounds_.size()) && sounds_[static_cast<std::size_t>(id - 1)].clip != nullptr;
}

double AudioSystem::Length(int id) const {
    return id >= 1 && id <= static_cast<int>(sounds_.size()) ? sounds_[static_cast<std::size_t>(id - 1)].length : 0.0;
}

// The pointer leads into sounds_, which may reallocate when a sound is added, so don't keep it
// across a Register.
const SoundRules* AudioSystem::Rules(int id) const {
    return id >= 1 && id <= static_cast<int>(sounds_.size()) ? &sounds_[static_cast<std::size_t>(id - 1)].rules
                                                             : nullptr;
}

void AudioSystem::ApplySettings() {
    const float effects = FaderGain(AudioSettings::EffectsPercent());
    mixer_.SetBusVolume(AudioBus::Effects, effects);
    // Interface sounds have no setting of their own and follow the effects volume.
    mixer_.SetBusVolume(AudioBus::Ui, effects);
    mixer_.SetBusVolume(AudioBus::Music, FaderGain(AudioSettings::MusicPercent()));
    mixer_.SetMuted(!AudioSettings::SoundOn());
}

// Returns the voice id, or 0 when the clip could not be made or the mixer's ring was full; such a
// start is neither counted nor logged. The caller must have checked `id`, as it is used as an
// index right away.
uint32_t AudioSystem::Submit(int id, const PlayOptions& options, bool loop, float fadeSeconds) {
    const Sound& s = sounds_[static_cast<std::size_t>(id - 1)];
    AudioCommand c;
    c.kind = AudioCommand::Kind::Play;
    c.voice = nextVoice_++;
    // After 4294967295 the counter wraps to 0, which stands for no voice, so it goes on at 1.
    if (nextVoice_ == 0) nextVoice_ = 1;
    c.gain = s.rules.gain * options.gain;
    c.pitch = options.pitch;
    c.pan = options.pan;
    c.bus = s.rules.bus;
    c.loop = loop;
    c.fadeSeconds = fadeSeconds;
    // Nothing hears the output: the sound counts and is logged, but there is nothing to mix.
    if (listening()) {
        c.clip = Clip(id);
        if (!c.clip || !mixer_.Submit(c)) return 0;
    }
    ++played_;
    Log(s, c.gain, c.pitch, loop);
    return c.voice;
}

void AudioSystem::Log(const Sound& s, float gain, float pitch, bool loop) {
    if (options_.writeLog)
        log_.Add(s.logName, AudioBusName(s.rules.bus), Time::time, Time::frameCount, gain, pitch, loop);
}

bool AudioSystem::Play(int id, const PlayOptions& options) {
    if (id < 1 || id > static_cast<int>(sounds_.size())) return false;
    const Sound& sound = sounds_[static_cast<std::size_t>(id - 1)];
    const SoundRules& rules = sound.rules;
    // Zero, negative, infinite and NaN pitches become 1, which keeps the division below
    // meaningful.
    const float pitch = std::isfinite(options.pitch) && options.pitch > 0.0f ? options.pitch : 1.0f;
    // No sound can have more voices than the mixer has.
    const int maxVoices = std::min(rules.maxVoices, AudioMixer::kMaxVoices);
    // The limiter works on unscaled time and on the length as heard: a 1 second sound at pitch 2
    // counts for 0.5 seconds.
    if (!limiter_.TryStart(id - 1, Time::unscaledTime, sound.length / pitch, maxVoices, rules.minInterval)) {
        return false;
    }
    PlayOptions o = options;
    o.pitch = pitch;
    return Submit(id, o, false, 0.0f) != 0;
}

void AudioSystem::PlayMusic(int id, float fadeSeconds) {
    if (id < 1 || id > static_cast<int>(sounds_.size()) || id == music_) return;
    // The old loop must be stopped first, because StopMusic clears the fields set below. Both
    // fades use the same time, so the loops cross over. If Submit fails, music_ stays 0 and the
    // same id can be asked for again.
    StopMusic(fadeSeconds);
    musicVoice_ = Submit(id, {}, true, fadeSeconds);
    music_ = musicVoice_ ? id : 0;
    musicMixed_ = music_ && listening();
}

void AudioSystem::PlaySting(int id, float fadeSeconds) {
    if (id < 1 || id > static_cast<int>(sounds_.size())) return;
    StopMusic(fadeSeconds);
    // The voice id is not kept, so a later StopMusic does not reach the sting.
    Submit(id, {}, false, 0.0f);
}

void AudioSystem::StopMusic(float fadeSeconds) {
    // A loop started while nothing listened has no voice in the mixer, so there is only the
    // bookkeeping to clear.
    if (musicVoice_ && musicMixed_) {
        AudioCommand c;
        c.kind = AudioCommand::Kind::Stop;
        c.voice = musicVoice_;
        c.fadeSeconds = fadeSeconds;
        mixer_.Submit(c);
    }
    musicVoice_ = 0;
    music_ = 0;
    musicMixed_ = false;
}

void AudioSystem::RenderOffline(std::function<void(const float*, int)> capture) {
    // Render may have only one calling thread, so the device closes before the frame takes over.
    device_.Close();
    offline_ = true;
    capture_ = std::move(capture);
    if (music_ && !musicMixed_ && listening()) {
        // The loop went on unheard so far: from now on it is heard, from its start.
        AudioCommand c;
        c.kind = AudioCommand::Kind::Play;
        // The loop keeps the voice id it was given at its start, so StopMusic can still find it.
        c.voice = musicVoice_;
        c.clip = Clip(music_);
        c.gain = sounds_[static_cast<std::size_t>(music_ - 1)].rules.gain;
        c.bus = sounds_[static_cast<std::size_t>(music_ - 1)].rules.bus;
        c.loop = true;
        musicMixed_ = c.clip && mixer_.Submit(c);
    }
}

// Passes on changes only. The Ui bus is left running, so interface sounds can still be heard while
// the game is paused.
void AudioSystem::FollowGamePause() {
    const bool paused = Time::timeScale <= 0.0f;
    if (paused == gamePaused_) return;
    gamePaused_ = paused;
    mixer_.SetBusPaused(AudioBus::Effects, paused);
    mixer_.SetBusPaused(AudioBus::Music, paused);
}

void AudioSystem::OnPollInput() { FollowGamePause(); }

void AudioSystem::OnEndOfFrame() {
    // Checked again here, so a time scale changed during the frame counts before this frame's
    // sound is mixed.
    FollowGamePause();
    if (options_.writeLog) log_.Flush();
    if (!offline_ || !capture_) return;
    // No device: the frame mixes its own share of sound, so voices still start and end on time.
    offlineFrames_ += static_cast<double>(Time::unscaledDeltaTime) * mixer_.outputRate();
    const int n = static_cast<int>(offlineFrames_);
    if (n <= 0) return;
    // The fraction is carried over: at 44100 Hz a frame of 1/144 second is 306.25 sample frames,
    // so 306 are mixed and every fourth time 307.
    offlineFrames_ -= n;
    if (offlineBuffer_.size() < static_cast<std::size_t>(n) * 2) offlineBuffer_.resize(static_cast<std::size_t>(n) * 2);
    mixer_.Render(offlineBuffer_.data(), n);
    if (capture_) capture_(offlineBuffer_.data(), n);
}

}  // namespace engine

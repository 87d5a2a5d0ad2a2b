/*
 * Forwards static calls to the current AudioSystem, which is looked up anew on each call, so no
 * pointer to it is kept here. Volumes and the sound switch live in AudioSettings instead: the
 * setters store there first and then have the current system, if there is one, apply the change.
 * The getters read AudioSettings directly, so they report the stored choice even with no system.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

// A caller that keeps the 0 it got before a system existed keeps it for good; nothing here
// registers the clip later.
int Audio::Register(std::shared_ptr<const AudioClip> clip, const SoundRules& rules) {
    AudioSystem* s = AudioSystem::Current();
    return s ? s->Register(std::move(clip), rules) : 0;
}

int Audio::Register(LazyClip clip, const SoundRules& rules) {
    AudioSystem* s = AudioSystem::Current();
    return s ? s->Register(std::move(clip), rules) : 0;
}

int Audio::Find(const std::string& name) {
    AudioSystem* s = AudioSystem::Current();
    return s ? s->Find(name) : 0;
}

bool Audio::Play(int id, const PlayOptions& options) {
    AudioSystem* s = AudioSystem::Current();
    return s && s->Play(id, options);
}

void Audio::PlayMusic(int id, float fadeSeconds) {
    if (AudioSystem* s = AudioSystem::Current()) s->PlayMusic(id, fadeSeconds);
}

void Audio::PlaySting(int id, float fadeSeconds) {
    if (AudioSystem* s = AudioSystem::Current()) s->PlaySting(id, fadeSeconds);
}

void Audio::StopMusic(float fadeSeconds) {
    if (AudioSystem* s = AudioSystem::Current()) s->StopMusic(fadeSeconds);
}

int Audio::currentMusic() {
    AudioSystem* s = AudioSystem::Current();
    return s ? s->currentMusic() : 0;
}

int Audio::musicPercent() { return AudioSettings::MusicPercent(); }
int Audio::effectsPercent() { return AudioSettings::EffectsPercent(); }
bool Audio::soundOn() { return AudioSettings::SoundOn(); }

// ApplySettings takes no value, so the percentage must be stored before the call.
void Audio::SetMusicPercent(int percent) {
    AudioSettings::SetMusicPercent(percent);
    if (AudioSystem* s = AudioSystem::Current()) s->ApplySettings();
}

void Audio::SetEffectsPercent(int percent) {
    AudioSettings::SetEffectsPercent(percent);
    if (AudioSystem* s = AudioSystem::Current()) s->ApplySettings();
}

void Audio::SetSoundOn(bool on) {
    AudioSettings::SetSoundOn(on);
    if (AudioSystem* s = AudioSystem::Current()) s->ApplySettings();
}

}  // namespace engine

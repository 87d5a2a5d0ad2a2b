/*
 * Each getter and setter goes straight to SettingsStore, so no value is cached here and a change
 * is seen by the next read.
 */
#include "engine/audio/AudioSettings.h"

#include <algorithm>

#include "engine/storage/SettingsStore.h"

namespace engine {

int AudioSettings::MusicPercent() { return std::clamp(SettingsStore::GetInt(kMusicKey, kDefaultMusic), 0, 100); }
int AudioSettings::EffectsPercent() { return std::clamp(SettingsStore::GetInt(kEffectsKey, kDefaultEffects), 0, 100); }
bool AudioSettings::SoundOn() { return SettingsStore::GetInt(kSoundOnKey, 1) != 0; }
// Clamped before storing as well as on reading: 130 is stored as 100.
void AudioSettings::SetMusicPercent(int percent) { SettingsStore::SetInt(kMusicKey, std::clamp(percent, 0, 100)); }
void AudioSettings::SetEffectsPercent(int percent) { SettingsStore::SetInt(kEffectsKey, std::clamp(percent, 0, 100)); }
void AudioSettings::SetSoundOn(bool on) { SettingsStore::SetInt(kSoundOnKey, on ? 1 : 0); }

}  // namespace engine

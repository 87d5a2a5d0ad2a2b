#pragma once

namespace engine {

/// The player's sound choices, kept in the settings store as whole percentages so they last
/// across launches: "musicVolume" (default 70), "effectsVolume" (default 100) and "isSoundOn"
/// (1 on, 0 muted; default 1). Stored values outside 0..100 are read as the nearest end.
class AudioSettings {
public:
    static constexpr const char* kMusicKey = "musicVolume";
    static constexpr const char* kEffectsKey = "effectsVolume";
    static constexpr const char* kSoundOnKey = "isSoundOn";
    static constexpr int kDefaultMusic = 70;
    static constexpr int kDefaultEffects = 100;

    static int MusicPercent();
    static int EffectsPercent();
    static bool SoundOn();
    static void SetMusicPercent(int percent);
    static void SetEffectsPercent(int percent);
    static void SetSoundOn(bool on);
};

}  // namespace engine

#pragma once
#include <memory>
#include <string>

#include "engine/audio/SoundRules.h"

namespace engine {

struct AudioClip;
struct LazyClip;

/// Game code's access to sound. Every call is safe without a sound system installed (tool runs,
/// most tests): it then does nothing and returns 0 / false.
///
///     static const int pop = Audio::Register(std::make_shared<AudioClip>(MakePop()), {.maxVoices = 3});
///     Audio::Play(pop, {.pitch = 1.2f});
class Audio {
public:
    static int Register(std::shared_ptr<const AudioClip> clip, const SoundRules& rules);
    /// A sound whose samples are made only once something can hear them.
    static int Register(LazyClip clip, const SoundRules& rules);
    static int Find(const std::string& name);
    static bool Play(int id, const PlayOptions& options = {});
    static void PlayMusic(int id, float fadeSeconds = 0.6f);
    static void PlaySting(int id, float fadeSeconds = 0.3f);
    static void StopMusic(float fadeSeconds = 0.6f);
    static int currentMusic();

    /// The stored choices (AudioSettings), applied at once when changed.
    static int musicPercent();
    static int effectsPercent();
    static bool soundOn();
    static void SetMusicPercent(int percent);
    static void SetEffectsPercent(int percent);
    static void SetSoundOn(bool on);
};

}  // namespace engine

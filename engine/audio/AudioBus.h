#pragma once
#include <cstdint>

namespace engine {

/// The mixer's groups of voices, each with its own volume and pause. Board effects and music
/// stop while the game is paused; interface sounds go on (the pause panel clicks).
enum class AudioBus : uint8_t { Effects = 0, Music = 1, Ui = 2 };

inline constexpr int kAudioBusCount = 3;

inline const char* AudioBusName(AudioBus bus) {
    switch (bus) {
        case AudioBus::Effects:
            return "effects";
        case AudioBus::Music:
            return "music";
        case AudioBus::Ui:
            return "ui";
    }
    return "effects";
}

}  // namespace engine

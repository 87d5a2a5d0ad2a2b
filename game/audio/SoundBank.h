#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundRules.h"

namespace Script::Audio {

/// The game's sounds, all made by the synthesiser when first asked for (no sound files). They
/// share one key, C major pentatonic (C D E G A), so whatever plays at once stays in tune, and
/// every note starts within a few milliseconds. Each has its own voice limits and level.
class SoundBank {
public:
    /// Ids of the registered sounds (0 when no sound system is installed).
    struct Ids {
        int shot = 0;
        int pin = 0;
        int multiplier = 0;
        int modifier = 0;
        int blackHole = 0;
        int obstacleHit = 0;
        int obstacleBreak = 0;
        int bomb = 0;
        int chainBreak = 0;
        int colaExplosion = 0;
        int star[3] = {0, 0, 0};
        int won = 0;
        int lost = 0;
        int click = 0;
        int coin = 0;
        int titleMusic = 0;
        int boardMusic = 0;
        int finaleSting = 0;
    };

    struct Entry {
        std::shared_ptr<const engine::AudioClip> clip;
        engine::SoundRules rules;
    };

    /// Every sound with its rules, synthesised once per process.
    static const std::vector<Entry>& Entries();
    /// Registers every sound with the sound system in use and returns their ids.
    static Ids Register();
};

}  // namespace Script::Audio

#pragma once
#include "engine/core/Vector3.h"

namespace Script {

/// A moment on the board that something outside the gameplay may want to follow (sound, for
/// one): which kind, where, and how strong (the kind says what `strength` means).
struct BoardCue {
    enum class Kind {
        Multiplier,     ///< a ball entered a multiplier; strength = balls that leave it
        Modifier,       ///< a modifier or a morpher acted on a ball; strength = its scale factor (0 removes)
        BlackHole,      ///< a ball started falling into a black hole
        ObstacleHit,    ///< an obstacle took a ball; strength = balls it still needs
        ObstacleBreak,  ///< an obstacle took its last ball
        Bomb,           ///< a bomb went off (a black hole or rainbow bomb, or a ball grown into one)
        ColaExplosion,  ///< the cola bottle of the finale exploded
    };
    Kind kind = Kind::Multiplier;
    engine::Vector3 position;
    float strength = 0.0f;
};

}  // namespace Script

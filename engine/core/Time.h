#pragma once
#include <cstdint>

namespace engine {

/// The engine clock. Game time is scaled by timeScale (0 while paused); real time is not.
/// The Engine advances it; game code only reads it (and sets timeScale).
struct Time {
    /// Game time since the scene was loaded, in seconds (scaled).
    static inline double time = 0.0;
    /// Game time of the current frame's start, as float for game code.
    static float timeF() { return static_cast<float>(time); }
    /// Scaled length of the current frame (or the fixed step inside a physics step).
    static inline float deltaTime = 0.0f;
    /// Unscaled length of the current frame.
    static inline float unscaledDeltaTime = 0.0f;
    /// Unscaled time since the engine started.
    static inline double unscaledTime = 0.0;
    /// Multiplier of game time; 0 freezes game time, physics and game-time waits.
    static inline float timeScale = 1.0f;
    /// Length of one physics step in game time.
    static inline float fixedDeltaTime = 0.02f;
    /// Game time of the current physics step.
    static inline double fixedTime = 0.0;
    /// Real seconds since the process started (wall clock, or the fixed frame clock headless).
    static inline double realtimeSinceStartup = 0.0;
    /// Frames rendered since start.
    static inline int64_t frameCount = 0;
    /// True while the physics step hooks run.
    static inline bool inFixedTimeStep = false;
    /// Largest game time one frame may advance physics by (avoids a death spiral after a stall).
    static inline float maximumDeltaTime = 0.3333333f;

    /// Back to a fresh start (a new Engine).
    static void Reset() {
        time = 0.0;
        deltaTime = 0.0f;
        unscaledDeltaTime = 0.0f;
        unscaledTime = 0.0;
        timeScale = 1.0f;
        fixedDeltaTime = 0.02f;
        fixedTime = 0.0;
        realtimeSinceStartup = 0.0;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <random>

#include "engine/core/Vector2.h"

namespace engine {

/// The engine's one random source. Seeded (InitState) so headless runs repeat ball for ball.
class Random {
public:
    static void InitState(uint64_t seed) { engine().seed(seed); }
    /// Uniform integer in [lo, hi); returns lo when hi <= lo.
    static int Range(int lo, int hi) {
        if (hi <= lo) return lo;
        std::uniform_int_distribution<int> d(lo, hi - 1);
        return d(engine());
    }
    /// Uniform float in [lo, hi].
    static float Range(float lo, float hi) {
        if (hi <= lo) return lo;
        return lo + (hi - lo) * value();
    }
    /// Uniform float in [0, 1].
    static float value() { return static_cast<float>(engine()() >> 40) / static_cast<float>(1u << 24); }
    /// A point uniformly inside the unit circle.
    static Vector2 insideUnitCircle() {
        for (;;) {
            Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
            if (p.sqrMagnitude() <= 1.0f) return p;
        }
    }
    static std::mt19937_64& engine() {
        static std::mt19937_64 e(12345);
        return e;
    }
};

}  // namespace engine

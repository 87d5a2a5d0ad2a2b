#pragma once
#include <cstdint>
#include <vector>

#include "engine/sdk/IHaptics.h"

namespace engine {

/// For tests: keeps every pulse in order with the game time and frame it was played in.
class HapticsRecorder : public IHaptics {
public:
    struct Pulse {
        HapticTypes type;
        double time;    ///< Time::time when played
        int64_t frame;  ///< Time::frameCount when played
    };

    void Haptic(HapticTypes type) override;

    const std::vector<Pulse>& pulses() const { return pulses_; }
    /// The kinds in the order played.
    std::vector<HapticTypes> types() const;
    int count(HapticTypes type) const;
    void Clear() { pulses_.clear(); }

private:
    std::vector<Pulse> pulses_;
};

}  // namespace engine

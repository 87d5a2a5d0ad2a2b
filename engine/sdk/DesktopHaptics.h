#pragma once
#include <array>
#include <cstdint>

#include "engine/sdk/IHaptics.h"

namespace engine {

/// The desktop stand-in: a desktop cannot vibrate, so it counts the pulses per kind (and, when
/// `logPulses` is set, writes one plain log line per pulse: balls can trigger many per second, so
/// it is off by default).
class DesktopHaptics : public IHaptics {
public:
    bool logPulses = false;

    void Haptic(HapticTypes type) override;

    /// Pulses of one kind so far (0 for an unknown kind).
    int64_t count(HapticTypes type) const;
    int64_t total() const;
    void Reset() { counts_.fill(0); }

private:
    std::array<int64_t, kHapticTypeCount> counts_{};
};

}  // namespace engine

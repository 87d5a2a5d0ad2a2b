#pragma once
#include "engine/sdk/HapticTypes.h"

namespace engine {

/// The device's haptic feedback: plays one pulse of a kind. A phone build forwards to the
/// platform's vibration engine; the desktop counts the pulses; tests record them.
class IHaptics {
public:
    virtual ~IHaptics() = default;
    /// Plays one pulse (returns at once; a device without haptics does nothing).
    virtual void Haptic(HapticTypes type) = 0;
};

}  // namespace engine

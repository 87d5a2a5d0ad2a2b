#pragma once
#include "engine/sdk/HapticTypes.h"
#include "engine/sdk/IHaptics.h"

namespace engine {

class DesktopHaptics;

/// The access point to the haptics in use: the desktop stand-in unless a phone build or a test
/// installs another (not owned; it must stay alive while installed).
///
///     Haptics::Instance().Haptic(HapticTypes::MediumImpact);
class Haptics {
public:
    static IHaptics& Instance();
    /// Installs `haptics`; nullptr goes back to the desktop stand-in.
    static void SetInstance(IHaptics* haptics);
    /// The built-in desktop stand-in (to read its counters).
    static DesktopHaptics& Desktop();
    /// Shorthand for Instance().Haptic(type).
    static void Haptic(HapticTypes type) { Instance().Haptic(type); }
};

}  // namespace engine

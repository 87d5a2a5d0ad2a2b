/*
 * Sends a pulse to whichever IHaptics is installed, or to a desktop object built on first use when
 * none is. The two implementations here differ in what they keep: one adds up pulses per kind, the
 * other stores a list with game time and frame. The installation is one raw pointer read at each
 * lookup, so call SetInstance(nullptr) before destroying an installed object.
 */
#include "engine/sdk/Haptics.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/sdk/DesktopHaptics.h"
#include "engine/sdk/HapticsRecorder.h"

namespace engine {

namespace {
IHaptics* g_installed = nullptr;
}  // namespace

const char* HapticTypeName(HapticTypes type) {
    switch (type) {
        case HapticTypes::SoftImpact: return "SoftImpact";
        case HapticTypes::MediumImpact: return "MediumImpact";
        case HapticTypes::HeavyImpact: return "HeavyImpact";
    }
    return "Unknown";
}

// The static lives until the program exits, so its counters survive while another implementation
// is installed.
DesktopHaptics& Haptics::Desktop() {
    static DesktopHaptics desktop;
    return desktop;
}

IHaptics& Haptics::Instance() { return g_installed ? *g_installed : Desktop(); }
void Haptics::SetInstance(IHaptics* haptics) { g_installed = haptics; }

void DesktopHaptics::Haptic(HapticTypes type) {
    const int i = static_cast<int>(type);
    // The kind doubles as the index into counts_, so a value cast from outside the enum is
    // dropped.
    if (i < 0 || i >= kHapticTypeCount) return;
    ++counts_[static_cast<std::size_t>(i)];
    if (logPulses) Debug::Log(std::string("[Haptics] ") + HapticTypeName(type));
}

int64_t DesktopHaptics::count(HapticTypes type) const {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kHapticTypeCount ? counts_[static_cast<std::size_t>(i)] : 0;
}

int64_t DesktopHaptics::total() const {
    int64_t n = 0;
    for (int64_t c : counts_) n += c;
    return n;
}

void HapticsRecorder::Haptic(HapticTypes type) { pulses_.push_back({type, Time::time, Time::frameCount}); }

std::vector<HapticTypes> HapticsRecorder::types() const {
    std::vector<HapticTypes> out;
    for (const Pulse& p : pulses_) out.push_back(p.type);
    return out;
}

int HapticsRecorder::count(HapticTypes type) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const Pulse& p : pulses_) n += p.type == type;
    return n;
}

}  // namespace engine

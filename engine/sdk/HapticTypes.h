#pragma once

namespace engine {

/// The kinds of haptic pulse the game plays: one short impact of three strengths.
enum class HapticTypes { SoftImpact = 0, MediumImpact = 1, HeavyImpact = 2 };

/// Number of kinds (for per-kind counters).
inline constexpr int kHapticTypeCount = 3;

/// "SoftImpact", "MediumImpact", "HeavyImpact"; "Unknown" for any other value.
const char* HapticTypeName(HapticTypes type);

}  // namespace engine

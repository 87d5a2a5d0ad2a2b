#pragma once
#include <string>

namespace Script {

/// Numbers written the way the game's logs and texts write them: the shortest text that reads
/// back to the same value ("12.5", "100", "0.5", "-0.25"), switching to "1.5E+20" / "1E-05" for
/// very large or small magnitudes, "NaN", "Infinity" and "-Infinity" for the special values.
class NumberFormat {
public:
    /// A 32-bit float, with its own shortest digits (0.1f gives "0.1").
    static std::string Float(float value);
    /// A 64-bit double, with its own shortest digits.
    static std::string Double(double value);
};

}  // namespace Script

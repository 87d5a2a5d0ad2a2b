#pragma once
#include <string>
#include <string_view>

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
    /// Lays out a finite number given in scientific form ("-1.2345e+01", any number of digits)
    /// the way general formatting does: trailing zeros dropped, plain decimal for exponents
    /// from -4 up to `plainBelowExponent` - 1, "1.5E+20" style otherwise.
    static std::string FromScientific(std::string_view sci, int plainBelowExponent);
};

}  // namespace Script

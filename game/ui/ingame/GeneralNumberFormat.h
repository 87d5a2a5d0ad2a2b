#pragma once
#include <string>

namespace Script::UI {

/// Numbers in the general format of the game's texts: at most `precision` significant digits
/// (7 for a 32-bit float), rounded, without trailing zeros; plain decimal while the decimal
/// exponent lies in -4..precision-1, else scientific with a signed two-digit exponent
/// ("1.234568E+07", "1E-05"). 12.5 gives "12.5", 100 gives "100", 0.5 gives "0.5", -0 gives "0";
/// the special values give "NaN", "Infinity" and "-Infinity".
class GeneralNumberFormat {
public:
    static std::string Float(float value, int precision = 7);
    /// The value truncated toward zero (149.9 gives 149, -2.5 gives -2), clamped to the 32-bit
    /// range; NaN gives 0.
    static int TruncateTowardZero(float value);
};

}  // namespace Script::UI

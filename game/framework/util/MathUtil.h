#pragma once

namespace Moravel::Util {

/// Clamped percentages between two bounds.
class MathUtil {
public:
    /// Where `factor` lies between `a` and `b`, as (factor - a) / (b - a) clamped to [0, 1].
    /// When a and b are approximately equal (difference below 1e-6 of the larger magnitude or
    /// below 8 times the smallest positive float) the result is 0 if factor < a, else 1.
    static float Calc_Percent_Between_A_and_B(float a, float b, float factor);
    /// aValue + (bValue - aValue) * Calc_Percent_Between_A_and_B(a, b, factor).
    static float Lerp_Percent_Between_A_and_B(float a, float b, float factor, float aValue, float bValue);
};

}  // namespace Moravel::Util

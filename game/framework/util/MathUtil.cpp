/*
 * Turns a position between two bounds into a clamped fraction and uses that fraction to blend two
 * other values.
 */
#include "game/framework/util/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Moravel::Util {

float MathUtil::Calc_Percent_Between_A_and_B(float a, float b, float factor) {
    const float tiny = std::numeric_limits<float>::denorm_min() * 8.0f;
    const bool same = std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), tiny);
    if (same) return factor < a ? 0.0f : 1.0f;
    // Also works for descending bounds: a = 10, b = 0, factor = 4 gives -6 / -10 = 0.6.
    return std::clamp((factor - a) / (b - a), 0.0f, 1.0f);
}

float MathUtil::Lerp_Percent_Between_A_and_B(float a, float b, float factor, float aValue, float bValue) {
    return aValue + (bValue - aValue) * Calc_Percent_Between_A_and_B(a, b, factor);
}

}  // namespace Moravel::Util

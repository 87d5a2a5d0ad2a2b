#include "game/ui/ingame/GeneralNumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/gameplay/shared/NumberFormat.h"

namespace Script::UI {

std::string GeneralNumberFormat::Float(float value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f) return "0";
    precision = std::clamp(precision, 1, 17);

    // printf rounds to the wanted significant digits and gives us the exponent of the result
    // (so 9.9999999 at 7 digits becomes 1.000000e+01, exponent 1).
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(value));
    return Script::NumberFormat::FromScientific(buf, precision);
}

int GeneralNumberFormat::TruncateTowardZero(float value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(static_cast<double>(value));
    if (t >= 2147483647.0) return 2147483647;
    if (t <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(t);
}

}  // namespace Script::UI

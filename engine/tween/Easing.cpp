/*
 * Computes the ease curves and converts between curves and their names. The public
 * Easing::Evaluate settles NaN and both ends of the range, then passes the rest to the file's own
 * Evaluate, which works in double and picks the formula. Name and TryParse share the kNames table,
 * whose order ties it to the Ease enumeration.
 */
#include "engine/tween/Easing.h"

#include <cctype>
#include <cmath>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Must stay in the order of Ease: Name indexes it by the enum value and TryParse casts the index
// back.
constexpr const char* kNames[kEaseCount] = {
    "Linear",    "InSine",     "OutSine",      "InOutSine",  "InQuad",     "OutQuad",      "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",   "InOutQuart",   "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic",   "InOutElastic", "InBack",   "OutBack",      "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce",
};

// Four parabolas of equal curvature that meet at 1, with low points at 0, 0.75, 0.9375 and
// 0.984375. At t = 0.5 the second one applies: t - 1.5 / 2.75 is about -0.0455, which gives
// 0.015625 + 0.75 = 0.765625.
double OutBounce(double t) {
    constexpr double n1 = 7.5625;
    constexpr double d1 = 2.75;
    if (t < 1.0 / d1) return n1 * t * t;
    if (t < 2.0 / d1) {
        t -= 1.5 / d1;
        return n1 * t * t + 0.75;
    }
    if (t < 2.5 / d1) {
        t -= 2.25 / d1;
        return n1 * t * t + 0.9375;
    }
    t -= 2.625 / d1;
    return n1 * t * t + 0.984375;
}

// Power curves share one shape: In = t^n, Out mirrors it, InOut joins the two halves. Small
// integer powers by multiplication: std::pow was most of a frame's cost with many tweens.
double Pow(double t, int n) {
    // Starts at t, so n - 1 multiplications remain; n is expected to be 1 or more.
    double r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
double InPow(double t, int n) { return Pow(t, n); }
double OutPow(double t, int n) { return 1.0 - Pow(1.0 - t, n); }
double InOutPow(double t, int n) {
    // Both halves give 0.5 at the middle. For n = 3, t = 0.25 gives 4 * 0.015625 = 0.0625 and t =
    // 0.75 gives 1 - 0.125 / 2 = 0.9375.
    return t < 0.5 ? Pow(2.0, n - 1) * Pow(t, n) : 1.0 - Pow(-2.0 * t + 2.0, n) / 2.0;
}

// Expects t within [0, 1], as the square roots of the Circ curves need. c1 is the overshoot and is
// read by the Back curves only.
double Evaluate(Ease ease, double t, double c1) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0 - std::cos(t * kPi / 2.0);
        case Ease::OutSine: return std::sin(t * kPi / 2.0);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0) / 2.0;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0 - (1.0 - t) * (1.0 - t);
        case Ease::InOutQuad: return InOutPow(t, 2);
        case Ease::InCubic: return InPow(t, 3);
        case Ease::OutCubic: return OutPow(t, 3);
        case Ease::InOutCubic: return InOutPow(t, 3);
        case Ease::InQuart: return InPow(t, 4);
        case Ease::OutQuart: return OutPow(t, 4);
        case Ease::InOutQuart: return InOutPow(t, 4);
        case Ease::InQuint: return InPow(t, 5);
        case Ease::OutQuint: return OutPow(t, 5);
        case Ease::InOutQuint: return InOutPow(t, 5);
        // The power of two only comes near 0 (2^-10 at t = 0), so the end is returned exactly.
        case Ease::InExpo: return t <= 0.0 ? 0.0 : std::exp2(10.0 * t - 10.0);
        case Ease::OutExpo: return t >= 1.0 ? 1.0 : 1.0 - std::exp2(-10.0 * t);
        case Ease::InOutExpo:
            if (t <= 0.0) return 0.0;
            if (t >= 1.0) return 1.0;
            return t < 0.5 ? std::exp2(20.0 * t - 10.0) / 2.0 : (2.0 - std::exp2(-20.0 * t + 10.0)) / 2.0;
        case Ease::InCirc: return 1.0 - std::sqrt(1.0 - t * t);
        case Ease::OutCirc: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
        case Ease::InOutCirc:
            return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                           : (std::sqrt(1.0 - (-2.0 * t + 2.0) * (-2.0 * t + 2.0)) + 1.0) / 2.0;
        case Ease::InElastic: {
            if (t <= 0.0) return 0.0;
            if (t >= 1.0) return 1.0;
            // One sine wave spans 3 units of 10t, so the curve swings with a period of 0.3 in t.
            constexpr double c4 = 2.0 * kPi / 3.0;
            return -std::exp2(10.0 * t - 10.0) * std::sin((t * 10.0 - 10.75) * c4);
        }
        case Ease::OutElastic: {
            if (t <= 0.0) return 0.0;
            if (t >= 1.0) return 1.0;
            constexpr double c4 = 2.0 * kPi / 3.0;
            return std::exp2(-10.0 * t) * std::sin((t * 10.0 - 0.75) * c4) + 1.0;
        }
        case Ease::InOutElastic: {
            if (t <= 0.0) return 0.0;
            if (t >= 1.0) return 1.0;
            // The sine is at -1 when t = 0.5, so both halves meet at 0.5.
            constexpr double c5 = 2.0 * kPi / 4.5;
            return t < 0.5 ? -(std::exp2(20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * c5)) / 2.0
                           : (std::exp2(-20.0 * t + 10.0) * std::sin((20.0 * t - 11.125) * c5)) / 2.0 + 1.0;
        }
        // Dips below 0 before rising: with c1 = 1.70158, t = 0.5 gives about 0.338 - 0.425 =
        // -0.088.
        case Ease::InBack: return (c1 + 1.0) * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            const double u = t - 1.0;
            return 1.0 + (c1 + 1.0) * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would shrink the overshoot; the larger
            // factor makes up for it.
            const double c2 = c1 * 1.525;
            return t < 0.5 ? (4.0 * t * t * ((c2 + 1.0) * 2.0 * t - c2)) / 2.0
                           : ((2.0 * t - 2.0) * (2.0 * t - 2.0) * ((c2 + 1.0) * (t * 2.0 - 2.0) + c2) + 2.0) / 2.0;
        }
        case Ease::InBounce: return 1.0 - OutBounce(1.0 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * t)) / 2.0 : (1.0 + OutBounce(2.0 * t - 1.0)) / 2.0;
    }
    // Reached by a value outside the enumeration, which then runs as Linear.
    return t;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t, float overshoot) {
    // NaN fails both comparisons and lands on 0, so a broken input never reaches a setter as NaN.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // The qualifier is needed: a plain Evaluate here would find this member instead of the
    // function above.
    return static_cast<float>(engine::Evaluate(ease, t, overshoot));
}

const char* Easing::Name(Ease ease) {
    const int i = static_cast<int>(ease);
    // The fallback name matches the curve such a value evaluates as.
    return (i >= 0 && i < kEaseCount) ? kNames[i] : "Linear";
}

bool Easing::TryParse(std::string_view name, Ease& out) {
    for (int i = 0; i < kEaseCount; ++i) {
        const std::string_view candidate = kNames[i];
        // Equal lengths also keep the index k inside both strings.
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k) {
            // std::tolower is undefined for negative values other than EOF, which a plain char can
            // hold, hence the casts.
            same = std::tolower(static_cast<unsigned char>(name[k])) ==
                   std::tolower(static_cast<unsigned char>(candidate[k]));
        }
        if (same) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

}  // namespace engine

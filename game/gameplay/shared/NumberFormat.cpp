/*
 * Formats floating-point numbers in two stages. The template handles the special values and gets
 * the shortest digits from std::to_chars, then FromScientific strips that text to bare digits and
 * an exponent and lays them out again.
 */
#include "game/gameplay/shared/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace Script {

namespace {

template <class T>
std::string FormatShortest(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The shortest round-trip digits in scientific form, laid out plain up to exponent 14.
    char buf[64];
    // The overload for T matters: 0.1f widened to double would print many more digits.
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific);
    return NumberFormat::FromScientific(std::string_view(buf, static_cast<size_t>(res.ptr - buf)), 15);
}

}  // namespace

std::string NumberFormat::Float(float value) { return FormatShortest(value); }

std::string NumberFormat::Double(double value) { return FormatShortest(value); }

// Expects a non-empty text with an 'e' in it; NaN and infinities must be handled before the call.
std::string NumberFormat::FromScientific(std::string_view sci, int plainBelowExponent) {
    std::string out;
    size_t i = 0;
    if (sci[i] == '-') {
        out += '-';
        ++i;
    }
    // Without the point, the digits are read as having it after the first one, and the exponent
    // alone places it.
    std::string digits;
    size_t ePos = sci.find('e');
    for (size_t k = i; k < ePos; ++k) {
        if (sci[k] != '.') digits += sci[k];
    }
    int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    if (digits == "0") return "0";  // also turns -0 into "0", as the logs show it

    // With a limit of 15, 1e+14 is written out in full and 1e+15 becomes "1E+15".
    if (exponent >= plainBelowExponent || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        int a = std::abs(exponent);
        // The exponent gets at least two digits, as in "1E-05".
        if (a < 10) out += '0';
        out += std::to_string(a);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        // For 1.25e-02 this adds one zero before "125", giving "0.0125".
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // 1.5e+02 needs three integer digits, so "15" is padded to "150"; 1.25e+01 needs two, so "125"
    // splits into "12.5".
    const size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
    } else {
        out.append(digits, 0, intDigits);
        out += '.';
        out.append(digits, intDigits, std::string::npos);
    }
    return out;
}

}  // namespace Script

/*
 * Pins how floats and doubles are written as text: the shortest digits that still identify the
 * value, no trailing zeros, no minus sign on zero, and words for NaN and the infinities.
 */
#include "game/gameplay/shared/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Script::NumberFormat;

TEST(NumberFormatTest, FloatsReadLikeTheLogs) {
    struct Case {
        float value;
        const char* text;
    };
    // The values lie on both sides of the switch to exponent form: 0.0001 stays plain while 1.2e-5
    // becomes 1.2E-05, and 16777216 stays plain while 1e15 becomes 1E+15.
    const Case cases[] = {
        {12.5f, "12.5"},     {100.0f, "100"},         {0.5f, "0.5"},        {0.0f, "0"},
        {-0.0f, "0"},        {-0.25f, "-0.25"},       {0.1f, "0.1"},        {1.0f / 3.0f, "0.33333334"},
        {123456.78f, "123456.78"}, {1e-5f, "1E-05"}, {0.0001f, "0.0001"}, {0.00012f, "0.00012"}, {1.2e-5f, "1.2E-05"},
        {1e15f, "1E+15"},    {1.5e20f, "1.5E+20"},    {16777216.0f, "16777216"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::Float(c.value), c.text) << c.value;
}

TEST(NumberFormatTest, SpecialValuesAndDoubles) {
    EXPECT_EQ(NumberFormat::Float(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(NumberFormat::Float(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(NumberFormat::Float(-std::numeric_limits<float>::infinity()), "-Infinity");
    // A double keeps its own digits: the 32-bit 0.2 widened is not 0.2.
    EXPECT_EQ(NumberFormat::Double(0.2), "0.2");
    EXPECT_EQ(NumberFormat::Double(static_cast<double>(0.2f)), "0.20000000298023224");
}

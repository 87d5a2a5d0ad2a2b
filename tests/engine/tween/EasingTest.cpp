/*
 * Checks the easing curves as plain functions of progress, without running a tween. A table of
 * hand-worked points pins single values, and the later tests check rules that hold for whole
 * groups of curves: exact end points, in/out symmetry, clamping and the overshoot parameter. The
 * last tests turn names into curves and back. Loops that run from 0 to kEaseCount cast the index
 * to Ease, so they rely on the enum values being contiguous from zero.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/tween/Easing.h"

namespace engine {
namespace {

// One row of the table: the curve, the progress t within 0 to 1, and the eased value wanted there.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Expected values worked out by hand from the standard formulas (overshoot 1.70158).
const EaseCase kCases[] = {
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::Linear, 0.2f, 0.2f},
    {Ease::InSine, 0.5f, 0.29289322f},       // 1 - cos(pi/4)
    {Ease::OutSine, 0.5f, 0.70710678f},      // sin(pi/4)
    {Ease::InOutSine, 0.25f, 0.14644661f},   // (1 - cos(pi/4)) / 2
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},        // 2 t^2
    {Ease::InOutQuad, 0.75f, 0.875f},        // 1 - (2 - 2t)^2 / 2
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},      // 4 t^3
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},     // 8 t^4
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.75f, 0.984375f},    // 1 - 0.5^5 / 2
    {Ease::InExpo, 0.5f, 0.03125f},          // 2^-5
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},     // 2^-5 / 2
    {Ease::InCirc, 0.5f, 0.13397460f},       // 1 - sqrt(0.75)
    {Ease::OutCirc, 0.5f, 0.86602540f},
    {Ease::InOutCirc, 0.25f, 0.06698730f},
    {Ease::InBack, 0.5f, -0.0876975f},       // 2.70158 / 8 - 1.70158 / 4
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},     // -2^-5 sin(-5.75 * 2pi/3), the sine being 0.5
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::OutBounce, 0.2f, 0.3025f},        // 7.5625 t^2 on the first arc
    {Ease::OutBounce, 0.5f, 0.765625f},      // second arc
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

class EasingValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EasingValues, MatchesTheStandardFormula) {
    const EaseCase& c = GetParam();
    // The tolerance is absolute, because the formulas go through sine, square root and powers
    // whose last float digits may differ between math libraries.
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 2e-6f) << Easing::Name(c.ease) << " at " << c.t;
}

INSTANTIATE_TEST_SUITE_P(KnownValues, EasingValues, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EaseCase>& info) {
                             // The index keeps names unique, as gtest requires: Linear has two
                             // rows, which become Linear_0 and Linear_1.
                             return std::string(Easing::Name(info.param.ease)) + "_" + std::to_string(info.index);
                         });

// Exact equality is deliberate. Some formulas miss their ends when taken literally: 2^(10t - 10)
// gives about 0.00098 for InExpo at 0, so such a curve needs its end points handled apart.
TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f) << Easing::Name(e);
        EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f) << Easing::Name(e);
    }
}

// An out curve is its in curve turned by half a circle: out(t) = 1 - in(1 - t). For quad at t =
// 0.3, in(0.7) is 0.49 and out(0.3) is 0.51.
TEST(Easing, InAndOutMirrorEachOther) {
    const Ease pairs[][2] = {{Ease::InSine, Ease::OutSine},   {Ease::InQuad, Ease::OutQuad},
                             {Ease::InCubic, Ease::OutCubic}, {Ease::InQuart, Ease::OutQuart},
                             {Ease::InQuint, Ease::OutQuint}, {Ease::InExpo, Ease::OutExpo},
                             {Ease::InCirc, Ease::OutCirc},   {Ease::InBack, Ease::OutBack},
                             {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce}};
    for (const auto& p : pairs) {
        for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
            EXPECT_NEAR(Easing::Evaluate(p[1], t), 1.0f - Easing::Evaluate(p[0], 1.0f - t), 1e-5f)
                << Easing::Name(p[0]) << " / " << Easing::Name(p[1]) << " at " << t;
        }
    }
}

// Without the clamp InQuad at 3 would return 9. NaN compares false with everything, so a clamp
// made of plain t < 0 and t > 1 tests would let it through; it has to come out as the start value.
TEST(Easing, ProgressOutsideTheCycleIsClamped) {
    EXPECT_EQ(Easing::Evaluate(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(Ease::InQuad, 3.0f), 1.0f);
    EXPECT_EQ(Easing::Evaluate(Ease::OutQuad, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(Easing, OvershootShapesOnlyTheBackCurves) {
    // With no overshoot the back curve is a plain cubic.
    EXPECT_NEAR(Easing::Evaluate(Ease::OutBack, 0.5f, 0.0f), 0.875f, 1e-6f);
    // An overshoot of 3 gives 1 - 4/8 + 3/4 = 1.25 here, against about 1.088 with the default.
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.5f, 3.0f), Easing::Evaluate(Ease::OutBack, 0.5f));
    EXPECT_EQ(Easing::Evaluate(Ease::OutQuad, 0.5f, 3.0f), 0.75f);
}

TEST(Easing, NamesRoundTripAndParseIgnoresCase) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        Ease parsed = Ease::Linear;
        // ASSERT stops at the first name that fails to parse, since parsed would then still hold
        // its preset Linear.
        ASSERT_TRUE(Easing::TryParse(Easing::Name(e), parsed)) << Easing::Name(e);
        EXPECT_EQ(parsed, e);
    }
    Ease e = Ease::Linear;
    EXPECT_TRUE(Easing::TryParse("inoutback", e));
    EXPECT_EQ(e, Ease::InOutBack);
    EXPECT_STREQ(Easing::Name(Ease::OutBounce), "OutBounce");
}

// OutQuadratic begins with a valid name, so matching by prefix would wrongly accept it. A failed
// parse must leave the output alone, which lets a caller preset a fallback.
TEST(Easing, UnknownNameIsRejectedAndLeavesTheValue) {
    Ease e = Ease::OutQuad;
    EXPECT_FALSE(Easing::TryParse("OutQuadratic", e));
    EXPECT_FALSE(Easing::TryParse("", e));
    EXPECT_EQ(e, Ease::OutQuad);
}

}  // namespace
}  // namespace engine

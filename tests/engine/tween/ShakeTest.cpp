/*
 * Tests position shakes from two sides: whole tweens stepped over time, and the offset list that
 * ShakeTweener::MakeOffsets builds for a given duration and strength. Body stands in for the
 * shaken object and records the positions written to it, so a test can check the path as well as
 * the end. The rule behind most tests is that a shake returns to its start exactly, so those
 * comparisons use no tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Vector3.h"
#include "engine/tween/ShakeTweener.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine::test {
namespace {

using ShakeTest = TweenFixture;

// The getter and setter capture this, so a Body must stay at its address and outlive the stepping
// of its tween.
struct Body {
    Vector3 pos{3.0f, -2.0f, 0.5f};
    std::vector<Vector3> path;
    auto Get() {
        return [this] { return pos; };
    }
    auto Set() {
        return [this](const Vector3& v) {
            pos = v;
            path.push_back(v);
        };
    }
};

TEST_F(ShakeTest, EndsExactlyAtItsStartAfterMovingAround) {
    Body b;
    const Vector3 start = b.pos;
    Tween t = Tweens::ShakePosition(b.Get(), b.Set(), 1.0f, 1.0f);
    // 70 frames of 1/60 s make about 1.17 s, enough to pass the 1 s end despite rounding.
    Step(1.0f / 60.0f, 70);
    EXPECT_FALSE(t);
    EXPECT_EQ(b.pos, start);
    float farthest = 0.0f;
    for (const Vector3& p : b.path) {
        const Vector3 d = p - start;
        farthest = std::max(farthest, d.magnitude());
        EXPECT_LE(std::fabs(d.x), 1.0f + 1e-5f);
        EXPECT_LE(std::fabs(d.y), 1.0f + 1e-5f);
        EXPECT_EQ(d.z, 0.0f);  // a float strength shakes in the board plane only
    }
    // Without this lower bound a shake that never moved would pass all the checks above.
    EXPECT_GT(farthest, 0.3f);
}

TEST_F(ShakeTest, PerAxisStrengthLeavesOtherAxesAlone) {
    Body b;
    const Vector3 start = b.pos;
    Tweens::ShakePosition(b.Get(), b.Set(), 2.0f, Vector3{0.0f, 1.0f, 0.0f});
    Step(0.05f, 45);
    // An empty path would skip the loop and prove nothing about x and z.
    ASSERT_FALSE(b.path.empty());
    float maxY = 0.0f;
    for (const Vector3& p : b.path) {
        EXPECT_EQ(p.x, start.x);
        EXPECT_EQ(p.z, start.z);
        maxY = std::max(maxY, std::fabs(p.y - start.y));
    }
    EXPECT_GT(maxY, 0.2f);
    EXPECT_EQ(b.pos, start);
}

// The generator draws from the global Random, so it is seeded right before each call. Seed 8 must
// differ from seed 7, or a list that ignored the random state would pass too.
TEST_F(ShakeTest, SameSeedShakesTheSameWay) {
    auto run = [](uint64_t seed) {
        Random::InitState(seed);
        return ShakeTweener::MakeOffsets(1.0, Vector3{1, 1, 0}, 10, 90.0f, false, true);
    };
    const auto a = run(7);
    const auto b = run(7);
    const auto c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ShakeTest, OffsetsFollowVibratoFadeAndSnapping) {
    const auto faded = ShakeTweener::MakeOffsets(1.0, Vector3{2, 2, 0}, 10, 90.0f, false, true);
    ASSERT_EQ(faded.size(), 11u);  // ten turns: start, nine offsets, back home
    EXPECT_EQ(faded.front(), Vector3::zero());
    EXPECT_EQ(faded.back(), Vector3::zero());
    // Fading: each offset stays within a strength that shrinks along the shake.
    for (size_t i = 1; i + 1 < faded.size(); ++i) {
        // The limit falls in a straight line over the nine offsets: 2 * 9/9 = 2 at i = 1, down to
        // 2 * 1/9, about 0.22, at i = 9. The loop stops at 9, so the unsigned 10 - i cannot wrap.
        const float limit = 2.0f * static_cast<float>(10 - i) / 9.0f;
        EXPECT_LE(std::fabs(faded[i].x), limit + 1e-5f) << i;
        EXPECT_LE(std::fabs(faded[i].y), limit + 1e-5f) << i;
    }
    const auto snapped = ShakeTweener::MakeOffsets(0.5, Vector3{3, 3, 0}, 10, 90.0f, true, false);
    // The number of turns is duration times vibrato: 0.5 * 10 = 5 turns, hence six points.
    ASSERT_EQ(snapped.size(), 6u);
    for (const Vector3& o : snapped) {
        EXPECT_EQ(o.x, std::round(o.x));
        EXPECT_EQ(o.y, std::round(o.y));
    }
    // Too few turns still makes a shake out and back.
    EXPECT_EQ(ShakeTweener::MakeOffsets(0.05, Vector3{1, 1, 0}, 10, 90.0f, false, true).size(), 3u);
}

TEST_F(ShakeTest, ZeroRandomnessTurnsStraightBackEveryTime) {
    // Fading is off here, because a shrinking strength would make neighbouring offsets differ in
    // size as well as in sign.
    const auto o = ShakeTweener::MakeOffsets(1.0, Vector3{1, 1, 0}, 6, 0.0f, false, false);
    // Starts at 2, since offset 1 follows the zero start and has nothing to mirror; the last point
    // is skipped because it is home.
    for (size_t i = 2; i + 1 < o.size(); ++i) {
        EXPECT_NEAR(o[i].x, -o[i - 1].x, 1e-4f);
        EXPECT_NEAR(o[i].y, -o[i - 1].y, 1e-4f);
    }
}

// The black-hole timeline: the ball shrinks to nothing while its position shakes in parallel.
TEST_F(ShakeTest, JoinedWithAScaleInASequenceBothEndExactly) {
    Body b;
    const Vector3 start = b.pos;
    Vector3 scale = Vector3::one();
    bool done = false;
    Sequence s = Tweens::Sequence();
    s.Append(Tweens::To([&] { return scale; }, [&](const Vector3& v) { scale = v; }, Vector3::zero(), 0.8f)
                 .SetEase(Ease::InBack))
        .Join(Tweens::ShakePosition(b.Get(), b.Set(), 0.8f, 1.0f, 10, 90.0f, false, true))
        .OnComplete([&] { done = true; });
    // 0.3 s falls inside both 0.8 s tweens. The six frames after it reach 0.9 s, past the end of
    // the sequence.
    Step(0.1f, 3);
    EXPECT_NE(b.pos, start);
    Step(0.1f, 6);
    EXPECT_TRUE(done);
    EXPECT_EQ(scale, Vector3::zero());
    EXPECT_EQ(b.pos, start);
}

TEST_F(ShakeTest, BadArgumentsAreReportedAndStillEndAtTheStart) {
    Body b;
    const Vector3 start = b.pos;
    // Both arguments are out of range and each gets its own message, yet the tween is still made
    // and plays its 0.5 s.
    Tweens::ShakePosition(b.Get(), b.Set(), 0.5f, 1.0f, -3, 400.0f);
    EXPECT_TRUE(LoggedError("vibrato"));
    EXPECT_TRUE(LoggedError("randomness"));
    Step(0.1f, 6);
    EXPECT_EQ(b.pos, start);
}

}  // namespace
}  // namespace engine::test

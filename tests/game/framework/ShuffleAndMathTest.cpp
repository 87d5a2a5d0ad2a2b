#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Random.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/framework/util/MathUtil.h"

using Moravel::Util::ExtensionMethod;
using Moravel::Util::MathUtil;

namespace {
// The half-exchange rule written out plainly, as the oracle for the shuffles.
std::vector<int> ReferenceShuffle(std::vector<int> a) {
    const int h = static_cast<int>(a.size() / 2);
    if (a.size() < 2) return a;
    for (int pass = 0; pass < 5; ++pass)
        for (int j = 0; j < h; ++j) std::swap(a[j], a[h + engine::Random::Range(0, h)]);
    return a;
}
std::vector<int> Iota(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
    return v;
}
}  // namespace

TEST(Shuffles, IntArrayOfTwoOrThreeAlwaysSwapsTheFirstTwo) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        std::vector<int> three{1, 2, 3};
        ExtensionMethod::ShuffleIntArray(three);
        EXPECT_EQ(three, (std::vector<int>{2, 1, 3})) << "seed " << seed;
        std::vector<int> two{1, 2};
        ExtensionMethod::ShuffleIntArray(two);
        EXPECT_EQ(two, (std::vector<int>{2, 1}));
    }
    std::vector<int> one{9}, none;
    ExtensionMethod::ShuffleIntArray(one);
    ExtensionMethod::ShuffleIntArray(none);
    EXPECT_EQ(one, std::vector<int>{9});
}

TEST(Shuffles, ListsFollowTheFivePassHalfExchange) {
    for (const int n : {2, 3, 4, 7, 10}) {
        for (uint64_t seed = 1; seed <= 10; ++seed) {
            engine::Random::InitState(seed);
            const std::vector<int> expected = ReferenceShuffle(Iota(n));
            engine::Random::InitState(seed);
            std::vector<int> list = Iota(n);
            ExtensionMethod::ShuffleIntList(list);
            EXPECT_EQ(list, expected) << "n " << n << " seed " << seed;
            if (n % 2 == 1) {
                EXPECT_EQ(list.back(), n - 1);  // the odd one out never moves
            }
            // Arrays over three elements take the same path.
            engine::Random::InitState(seed);
            std::vector<int> array = Iota(n);
            ExtensionMethod::ShuffleIntArray(array);
            if (n > 3) {
                EXPECT_EQ(array, expected);
            }
        }
    }
    engine::Random::InitState(5);
    std::vector<std::string> words{"a", "b", "c", "d", "e"};
    ExtensionMethod::ShuffleStringList(words);
    EXPECT_EQ(words.back(), "e");
    std::vector<std::string> sorted = words;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    std::vector<int> single{4};
    ExtensionMethod::ShuffleIntList(single);
    EXPECT_EQ(single, std::vector<int>{4});
}

TEST(MathUtilPercent, ClampsBetweenBoundsAndHandlesEqualBounds) {
    const struct {
        float a, b, factor, expected;
    } cases[] = {{0, 10, 5, 0.5f}, {0, 10, -1, 0}, {0, 10, 11, 1},        {10, 0, 2.5f, 0.75f},
                 {1, 1, 0.5f, 0},  {1, 1, 1, 1},   {1, 1.0000001f, 2, 1}, {0, 0, -1, 0}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(MathUtil::Calc_Percent_Between_A_and_B(c.a, c.b, c.factor), c.expected)
            << c.a << " " << c.b << " " << c.factor;
    }
    EXPECT_FLOAT_EQ(MathUtil::Lerp_Percent_Between_A_and_B(0, 10, 5, 100, 200), 150);
    EXPECT_FLOAT_EQ(MathUtil::Lerp_Percent_Between_A_and_B(0, 10, 50, 100, 200), 200);
}

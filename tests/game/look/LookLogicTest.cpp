// The look's plain logic: colour families and their marks, the effect pool's cap.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "game/gameplay/look/BallColorMark.h"
#include "game/gameplay/look/EffectPool.h"
#include "game/gameplay/look/ThemePalette.h"

using Script::Look::BallMark;
using Script::Look::ColorFamily;

namespace {

// Byte i starts at character 1 + 2 * i, after the '#': for "#FF7A59", byte(1) reads characters 3
// and 4, "7A", which is 122. The text needs all six digits; a shorter one makes substr or stoi
// throw. Alpha is not read from it.
engine::Color Hex(const std::string& hex) {
    auto byte = [&](int i) { return static_cast<uint8_t>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)); };
    return engine::Color::FromBytes(byte(0), byte(1), byte(2));
}

}  // namespace

// The table holds colours close to the borders between families: "#FF7A59" still counts as red
// while "#FF9F1C" is already orange. Steel and onyx carry a slight blue tint and must still come
// out neutral. A changed border in FamilyOf shows up here, with the family it chose in the
// message.
TEST(BallColorMarkTest, TheGamesBallColoursFallIntoTheFamiliesTheyLookLike) {
    struct Case {
        const char* what;
        const char* hex;
        ColorFamily family;
    };
    const Case cases[] = {
        {"cherry skin", "#FF7A59", ColorFamily::Red},      {"coral skin", "#FF5A5F", ColorFamily::Red},
        {"rainbow red", "#E74C3C", ColorFamily::Red},      {"tangerine skin", "#FF9F1C", ColorFamily::Orange},
        {"honey skin", "#E8A317", ColorFamily::Orange},    {"rainbow orange", "#E67E22", ColorFamily::Orange},
        {"lemon skin", "#FFE14D", ColorFamily::Yellow},    {"morphed gold", "#F4D03F", ColorFamily::Yellow},
        {"kiwi skin", "#9BD34A", ColorFamily::Green},      {"mint skin", "#5EE3B5", ColorFamily::Green},
        {"rainbow green", "#2ECC71", ColorFamily::Green},  {"teal", "#1ABC9C", ColorFamily::Teal},
        {"multiplied ball", "#5DADE2", ColorFamily::Blue}, {"sky skin", "#5CC8FF", ColorFamily::Blue},
        {"lavender skin", "#B39DFF", ColorFamily::Purple}, {"rainbow purple", "#9B59B6", ColorFamily::Purple},
        {"recoloured ball", "#D35DDB", ColorFamily::Pink}, {"bubblegum skin", "#FF6FB5", ColorFamily::Pink},
        {"cotton skin", "#F5F5F5", ColorFamily::Neutral},  {"steel skin", "#8C99A6", ColorFamily::Neutral},
        {"onyx skin", "#1C1C24", ColorFamily::Neutral},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Script::Look::FamilyOf(Hex(c.hex)), c.family)
            << c.what << " " << c.hex << " is " << Script::Look::FamilyName(Script::Look::FamilyOf(Hex(c.hex)));
    }
}

TEST(BallColorMarkTest, EveryFamilyHasAMarkOfItsOwn) {
    std::set<BallMark> marks;
    // insert().second is false when the set already holds the mark, so the first family to reuse
    // one is named in the failure.
    for (ColorFamily f : Script::Look::kColorFamilies) {
        const bool fresh = marks.insert(Script::Look::MarkOf(f)).second;
        EXPECT_TRUE(fresh) << Script::Look::FamilyName(f) << " shares the mark "
                           << Script::Look::MarkName(Script::Look::MarkOf(f));
    }
    // The colour changes of the board read as a change of mark: a cherry ball through a
    // multiplier (blue), a recolour bar (violet) and a morpher (gold).
    const BallMark start = Script::Look::MarkForColor(Hex("#FF7A59"));
    // By the table above the start colour is red and these three are blue, pink and yellow, so
    // each change crosses into another family and must change the mark too.
    for (const char* after : {"#5DADE2", "#D35DDB", "#F4D03F"})
        EXPECT_NE(Script::Look::MarkForColor(Hex(after)), start) << after;
}

TEST(BallColorMarkTest, ContrastRatioAndBlending) {
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance: 1.05 / 0.05 = 21 for
    // white and black, the largest there is, and 1 for a colour against itself.
    EXPECT_NEAR(Script::Look::ContrastRatio(engine::Color::white(), engine::Color::black()), 21.0f, 0.01f);
    EXPECT_NEAR(Script::Look::ContrastRatio(Hex("#777777"), Hex("#777777")), 1.0f, 1e-4f);
    // Half-transparent white over black gives 1 * 0.5 + 0 * 0.5 = 0.5 in each channel, and over an
    // opaque ground the result must be opaque again.
    const engine::Color half = Script::Look::Over({1, 1, 1, 0.5f}, engine::Color::black());
    EXPECT_NEAR(half.r, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(half.a, 1.0f);
}

TEST(EffectPoolTest, AFloodOfEffectsNeverGrowsThePoolAndTakesOverTheOldestSlotsFirst) {
    Script::Look::EffectPool pool(8);
    // The address of the slot array, noted after the first Add; a pool that grew by reallocating
    // would hand out another one at the end.
    const Script::Look::BoardEffect* storage = nullptr;
    for (int i = 0; i < 8; ++i) {
        auto& e = pool.Add();
        e.lifetime = 10.0f;
        e.size = static_cast<float>(i);  // the birth order, to find them again
        if (!storage) storage = pool.effects().data();
    }
    EXPECT_EQ(pool.alive(), 8);
    EXPECT_EQ(pool.replaced(), 0);
    for (int i = 0; i < 20; ++i) {
        auto& e = pool.Add();
        e.lifetime = 10.0f;
        e.size = static_cast<float>(8 + i);
        // Checked after every Add, so even a brief overshoot within the flood is caught.
        ASSERT_LE(pool.alive(), pool.capacity());
    }
    EXPECT_EQ(pool.alive(), 8);
    // The first eight adds found free slots and replaced nothing; each of the twenty that follow
    // has to evict one. No Update runs in this test, so no slot comes free by ageing.
    EXPECT_EQ(pool.replaced(), 20);
    EXPECT_EQ(pool.effects().data(), storage) << "the slots were allocated again";
    // The eight youngest are left.
    std::set<int> left;
    for (const auto& e : pool.effects()) left.insert(static_cast<int>(e.size));
    // 28 effects were added with sizes 0 to 27. Evicting the oldest each time drops 0 to 19 and
    // leaves 20 to 27.
    EXPECT_EQ(left, (std::set<int>{20, 21, 22, 23, 24, 25, 26, 27}));
}

// Ages add up over the updates: 0.1, then 0.25, which is past the short effect's 0.2 but not the
// spark's 0.5, then 0.55, which ends the spark as well.
TEST(EffectPoolTest, EffectsMoveFallAndLeaveAtTheEndOfTheirLives) {
    Script::Look::EffectPool pool(4);
    auto& spark = pool.Add();
    spark.lifetime = 0.5f;
    spark.velocity = {2.0f, 0.0f};
    spark.gravity = 10.0f;
    pool.Add().lifetime = 0.2f;
    pool.Update(0.1f);
    ASSERT_EQ(pool.alive(), 2);
    // 2 units a second for 0.1 s is 0.2. A positive gravity pulls down, so the vertical speed,
    // which began at zero, is now negative.
    EXPECT_NEAR(pool.effects()[0].position.x, 0.2f, 1e-5f);
    EXPECT_LT(pool.effects()[0].velocity.y, 0.0f);
    pool.Update(0.15f);
    EXPECT_EQ(pool.alive(), 1) << "the short one is gone";
    pool.Update(0.0f);  // a paused frame changes nothing
    EXPECT_EQ(pool.alive(), 1);
    pool.Update(0.3f);
    EXPECT_EQ(pool.alive(), 0);
}

// Each theme's list runs parallel to materials: the colour at index i belongs to the material at
// index i.
TEST(ThemePaletteTest, ColoursArePickedPerThemeAndUnevenListsAreReportedNotOverrun) {
    Script::Look::ThemePalette palette;
    const auto wall = engine::Material::Create(Hex("#6C7D96"));
    const auto face = engine::Material::Create(Hex("#2874A6"));
    palette.materials = {wall, face};
    palette.normal = {Hex("#6C7D96"), Hex("#2874A6")};
    palette.wood = {Hex("#7A5636")};  // one colour short
    palette.dark = {Hex("#394150"), Hex("#2A78AE")};

    // Face is entry 1, so dark gives its second colour. The wood list ends at entry 0: wall still
    // gets its colour there, and face gets null instead of a read past the end.
    EXPECT_EQ(*palette.Find(face.get(), Theme::gameTheme::DARK), Hex("#2A78AE"));
    EXPECT_EQ(*palette.Find(wall.get(), Theme::gameTheme::WOOD), Hex("#7A5636"));
    EXPECT_EQ(palette.Find(face.get(), Theme::gameTheme::WOOD), nullptr) << "no colour past the end of a short list";
    // Materials are matched by identity, so one that was never listed has no colour in any theme.
    EXPECT_EQ(palette.Find(engine::Material::Create(Hex("#000000")).get(), Theme::gameTheme::NORMAL), nullptr);
    // A value out of range reads as the normal theme.
    EXPECT_EQ(&palette.ColorsFor(static_cast<Theme::gameTheme>(7)), &palette.normal);

    const std::string problem = palette.Problem();
    EXPECT_NE(problem.find("'wood' has 1 colours for 2 materials"), std::string::npos) << problem;
    EXPECT_EQ(problem.find("'dark'"), std::string::npos) << problem;
    // Normal and dark grow along with materials, so the null entry is the only new problem.
    // Entries count from zero, which makes the third one "entry 2", and it must be reported
    // although wood is still short.
    palette.materials.push_back(nullptr);
    palette.normal.push_back(Hex("#FFFFFF"));
    palette.dark.push_back(Hex("#FFFFFF"));
    EXPECT_NE(palette.Problem().find("'materials' entry 2 is missing"), std::string::npos) << palette.Problem();
}

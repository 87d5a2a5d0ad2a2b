/*
 * Checks how RichText turns marked-up text into styled runs, strips tags from it and reads colour
 * values. The parsing test is a table: each case is parsed with the same base size and colour, and
 * the resulting runs are compared field by field with the expected ones. Markup that is not
 * understood must survive as plain text in both Parse and StripTags.
 */
#include <gtest/gtest.h>

#include "engine/render/RichText.h"

namespace engine {
namespace {

const Color kBase{0.5f, 0.5f, 0.5f, 1.0f};
const Color kRed{1, 0, 0, 1};

struct RichCase {
    const char* name;
    const char* text;
    // Expected runs in text order; trailing fields a case leaves out take TextRun's defaults.
    std::vector<TextRun> want;
};

TEST(RichText, ParsesIntoRuns) {
    const float B = 20.0f;
    // With the base size of 20, 150% gives 30, +5 gives 25 and -5 gives 15; -30 would give -10, so
    // that tag stays literal text. In the nested case, closing the colour restores the base colour
    // but keeps size 30 for "b".
    const RichCase cases[] = {
        {"plain", "hello", {{"hello", B, kBase, false, false}}},
        {"empty", "", {}},
        {"size", "a<size=30>b</size>c", {{"a", B, kBase}, {"b", 30, kBase}, {"c", B, kBase}}},
        {"size percent", "<size=150%>x</size>", {{"x", 30, kBase}}},
        {"size relative", "<size=+5>x</size><size=-5>y</size>", {{"x", 25, kBase}, {"y", 15, kBase}}},
        {"size px", "<size=12px>x", {{"x", 12, kBase}}},
        {"colour hex", "<color=#FF0000>r</color>", {{"r", B, kRed}}},
        {"colour short hex", "<color=#f00>r</color>", {{"r", B, kRed}}},
        {"colour hex alpha", "<color=#FF000080>r", {{"r", B, Color::FromBytes(255, 0, 0, 128)}}},
        {"colour name", "<color=red>r</color>", {{"r", B, kRed}}},
        {"colour quoted", "<color=\"red\">r", {{"r", B, kRed}}},
        {"nested", "<size=30><color=red>a</color>b</size>",
         {{"a", 30, kRed}, {"b", 30, kBase}}},
        {"bold", "a<b>b</b>", {{"a", B, kBase, false}, {"b", B, kBase, true}}},
        {"goal counter", "<size=40>12</size>/30", {{"12", 40, kBase}, {"/30", B, kBase}}},
        {"log line", "<color=#FF0000>Not Found : key</color>", {{"Not Found : key", B, kRed}}},
        {"line break", "a\nb", {{"a", B, kBase, false, true}, {"b", B, kBase}}},
        {"empty line", "a\n\nb", {{"a", B, kBase, false, true}, {"", B, kBase, false, true}, {"b", B, kBase}}},
        // Not understood: shown literally.
        {"unknown tag", "<i>x</i>", {{"<i>x</i>", B, kBase}}},
        {"bad colour", "<color=nope>x", {{"<color=nope>x", B, kBase}}},
        {"bad size", "<size=abc>x", {{"<size=abc>x", B, kBase}}},
        {"negative size", "<size=-30>x", {{"<size=-30>x", B, kBase}}},
        {"stray close", "x</color>", {{"x</color>", B, kBase}}},
        {"unclosed bracket", "a < b", {{"a < b", B, kBase}}},
        {"bracket before tag", "1<2<color=red>r", {{"1<2", B, kBase}, {"r", B, kRed}}},
        {"unclosed open tag keeps style", "<size=30>big", {{"big", 30, kBase}}},
    };
    for (const auto& c : cases) {
        auto runs = RichText::Parse(c.text, B, kBase);
        // Must be an ASSERT: the loop below indexes c.want by runs.size(), so a longer result
        // would read past its end. A mismatch also ends the test before the remaining cases.
        ASSERT_EQ(runs.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.want[i].text) << c.name << " run " << i;
            EXPECT_FLOAT_EQ(runs[i].size, c.want[i].size) << c.name << " run " << i;
            EXPECT_NEAR(runs[i].color.r, c.want[i].color.r, 1e-3) << c.name << " run " << i;
            EXPECT_NEAR(runs[i].color.g, c.want[i].color.g, 1e-3) << c.name << " run " << i;
            EXPECT_NEAR(runs[i].color.b, c.want[i].color.b, 1e-3) << c.name << " run " << i;
            // Alpha may be off by two byte steps (2/255 is about 0.008), while the colour channels
            // above may not be off by even one.
            EXPECT_NEAR(runs[i].color.a, c.want[i].color.a, 1e-2) << c.name << " run " << i;
            EXPECT_EQ(runs[i].bold, c.want[i].bold) << c.name << " run " << i;
            // A newline is not part of a run's text but a flag on the run before it, which is why
            // "a\n\nb" needs an empty middle run to carry the second break.
            EXPECT_EQ(runs[i].lineBreakAfter, c.want[i].lineBreakAfter) << c.name << " run " << i;
        }
    }
}

TEST(RichText, StripTagsKeepsTextAndLineBreaks) {
    EXPECT_EQ(RichText::StripTags("<size=40>12</size>/<color=red>30</color>"), "12/30");
    EXPECT_EQ(RichText::StripTags("a\nb<b>c</b>"), "a\nbc");
    EXPECT_EQ(RichText::StripTags("<bogus>"), "<bogus>");
}

TEST(RichText, ParseColorForms) {
    EXPECT_EQ(RichText::ParseColor("#00FF00"), Color(0, 1, 0, 1));
    EXPECT_EQ(RichText::ParseColor("WHITE"), Color(1, 1, 1, 1));
    // Five digits match none of the accepted lengths; the next value has a valid length but G is
    // no hex digit.
    EXPECT_FALSE(RichText::ParseColor("#12345").has_value());
    EXPECT_FALSE(RichText::ParseColor("#GG0000").has_value());
    EXPECT_FALSE(RichText::ParseColor("").has_value());
}

}  // namespace
}  // namespace engine

/*
 * Pins down the text helpers with fixed inputs and expected outputs: colour tags, number parsing,
 * shortening, escaping, splitting, hashing, Base64 and UTF-16 conversion. Strings go in as UTF-8,
 * but lengths, escapes and Base64 work on UTF-16 units. The cases therefore use Hangul (one unit,
 * three bytes) and an emoji (two units, four bytes) to catch a mix-up of the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/framework/core/ExtensionMethod.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/framework/util/Utf16.h"

using Moravel::Util::ExtensionMethod;

TEST(ColourTags, WrapNonEmptyTextAndDropEmptyText) {
    EXPECT_EQ(ExtensionMethod::Red("x"), "<color=#ff0000>x</color>");
    EXPECT_EQ(ExtensionMethod::Red(""), "");
    EXPECT_EQ(ExtensionMethod::Color("", "#123456"), "");
    const struct {
        std::string (*tag)(std::string_view);
        const char* colour;
    } cases[] = {{ExtensionMethod::Green, "#00ff00"},  {ExtensionMethod::Blue, "#0000ff"},
                 {ExtensionMethod::Yellow, "#ffff00"}, {ExtensionMethod::Magenta, "#ff00ff"},
                 {ExtensionMethod::Cyan, "#00ffff"},   {ExtensionMethod::Orange, "#ffa500"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.tag("ab"), std::string("<color=") + c.colour + ">ab</color>");
    }
}

// A text that does not parse as a whole gives 0, not its leading digits: "12a" and "1.5" are both
// 0. Out of range also gives 0 rather than the nearest limit, so 2147483648, one above the int
// maximum, becomes 0 while -2147483648 still fits.
TEST(NumberParsing, IntegersTakeBlanksAndSignAndFallBackToZero) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"12", 12},        {" -7\t", -7},
                 {"+3", 3},         {"12a", 0},
                 {"", 0},           {"1.5", 0},
                 {"1,000", 0},      {"2147483647", 2147483647},
                 {"2147483648", 0}, {"-2147483648", INT32_MIN},
                 {"- 1", 0},        {"+", 0}};
    for (const auto& c : cases) EXPECT_EQ(ExtensionMethod::IntValue(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ExtensionMethod::LongValue("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(ExtensionMethod::LongValue("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ExtensionMethod::LongValue("9223372036854775808"), 0);
}

// A comma is accepted between digits, "1,234.5" being 1234.5, but not in front of them, where ",5"
// gives 0. An exponent mark without digits spoils the whole text: "1e" is 0, not 1.
TEST(NumberParsing, FloatsTakeDecimalsExponentsAndGroupSeparators) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"35.5", 35.5}, {" -1.25e2 ", -125.0}, {"1,234.5", 1234.5}, {".5", 0.5}, {"5.", 5.0},
                 {"abc", 0.0},   {"1e", 0.0},           {",5", 0.0},         {"", 0.0},   {"1.2.3", 0.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ExtensionMethod::DoubleValue(c.text), c.value) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(ExtensionMethod::FloatValue(c.text), static_cast<float>(c.value)) << '"' << c.text << '"';
    }
    EXPECT_TRUE(std::isinf(ExtensionMethod::DoubleValue("-Infinity")));
    EXPECT_TRUE(std::isnan(ExtensionMethod::FloatValue("NaN")));
    EXPECT_TRUE(std::isinf(ExtensionMethod::FloatValue("1e39")));  // beyond float range
    // 0.1 must be rounded to float once, not through double.
    EXPECT_EQ(ExtensionMethod::FloatValue("0.1"), 0.1f);
}

TEST(TextOperations, IsNullOrEmptyTreatsOnlyLowerCaseNullAsEmpty) {
    EXPECT_TRUE(ExtensionMethod::IsNullOrEmpty(""));
    EXPECT_TRUE(ExtensionMethod::IsNullOrEmpty("null"));
    EXPECT_FALSE(ExtensionMethod::IsNullOrEmpty("Null"));
    EXPECT_FALSE(ExtensionMethod::IsNullOrEmpty(" "));
}

// The limit counts only the kept text: with the default, eight units become the first seven plus
// three dots, ten in all.
TEST(TextOperations, ShortCountsUtf16Units) {
    EXPECT_EQ(ExtensionMethod::Short("1234567"), "1234567");
    EXPECT_EQ(ExtensionMethod::Short("12345678"), "1234567...");
    EXPECT_EQ(ExtensionMethod::Short("abcdef", 3), "abc...");
    EXPECT_EQ(ExtensionMethod::Short(""), "");
    // Seven Hangul syllables are seven units (21 UTF-8 bytes): not shortened.
    EXPECT_EQ(ExtensionMethod::Short("가나다라마바사"), "가나다라마바사");
    // An emoji is two units: six letters and one emoji make eight units.
    EXPECT_EQ(ExtensionMethod::Short("abcdef\xF0\x9F\x8E\xAF", 8), "abcdef\xF0\x9F\x8E\xAF");
    // With limit 7 the cut falls between the emoji's two surrogates, so only the six letters
    // before it are compared.
    EXPECT_EQ(ExtensionMethod::Short("abcdef\xF0\x9F\x8E\xAF", 7).substr(0, 6), "abcdef");
}

// Underscores are dropped and the next letter raised, except at the start: "_abc" keeps its
// underscore and becomes "_Abc". Letters outside ASCII are raised too.
TEST(TextOperations, ConvertClassStringMakesPascalCase) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"level_data_file", "LevelDataFile"},
                 {"a__b", "AB"},
                 {"_abc", "_Abc"},
                 {"", ""},
                 {"x", "X"},
                 {"ab_", "Ab"},
                 {"é_ü", "ÉÜ"}};
    for (const auto& c : cases) EXPECT_EQ(ExtensionMethod::ConvertClassString(c.in), c.out) << c.in;
}

// Printable ASCII ends at "~" (0x7E), so 0x7F is already escaped; the newline, 0x0A, is padded to
// four digits.
TEST(TextOperations, Utf8EscapesEveryUnitOutsidePrintableAscii) {
    EXPECT_EQ(ExtensionMethod::UTF8("a\nb"), "a\\u000ab");
    EXPECT_EQ(ExtensionMethod::UTF8("~\x7F"), "~\\u007f");
    EXPECT_EQ(ExtensionMethod::UTF8("한"), "\\ud55c");
    EXPECT_EQ(ExtensionMethod::UTF8("\xF0\x9F\x8E\xAF"), "\\ud83c\\udfaf");  // one unit per surrogate
}

TEST(TextOperations, UnicodeRoundTripReplacesOnlyBrokenSequences) {
    EXPECT_EQ(ExtensionMethod::Unicode("plain 한글 \xF0\x9F\x8E\xAF"), "plain 한글 \xF0\x9F\x8E\xAF");
    // The literal is split because a hex escape takes in all hex digits that follow, so the letter
    // b would become part of it.
    EXPECT_EQ(ExtensionMethod::Unicode("a\xFF"
                                       "b"),
              "a\xEF\xBF\xBD"
              "b");
    // A truncated three-byte sequence is one replacement, and the next byte survives.
    EXPECT_EQ(ExtensionMethod::Unicode("\xE2\x82"
                                       "A"),
              "\xEF\xBF\xBD"
              "A");
}

TEST(TextOperations, JoinAndSplit) {
    const std::vector<std::string> parts{"a", "", "b"};
    // The empty part leaves two separators side by side; splitting "a,,b" below brings it back, so
    // both directions keep empty parts.
    EXPECT_EQ(ExtensionMethod::Join(parts), "a,,b");
    EXPECT_EQ(ExtensionMethod::Join(parts, " | "), "a |  | b");
    EXPECT_EQ(ExtensionMethod::Join(std::vector<std::string>{}), "");

    EXPECT_EQ(ExtensionMethod::ToStringList("a,,b"), parts);
    EXPECT_EQ(ExtensionMethod::ToStringList("a,"), (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(ExtensionMethod::ToStringList("").empty());
    EXPECT_TRUE(ExtensionMethod::ToStringList("null").empty());
    // A zero separator gives an empty list rather than the whole text as one part.
    EXPECT_TRUE(ExtensionMethod::ToStringList("a,b", u'\0').empty());
    EXPECT_EQ(ExtensionMethod::ToStringList("가;나", u';'), (std::vector<std::string>{"가", "나"}));

    // Unlike ToStringList, empty pieces are skipped, while a piece that is not a number stays as
    // 0: "1,,x,3" yields three values.
    EXPECT_EQ(ExtensionMethod::ToIntList("1,,x,3"), (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(ExtensionMethod::ToIntList("5"), (std::vector<int>{5}));
    EXPECT_TRUE(ExtensionMethod::ToIntList("").empty());
    // A piece reading "null" is skipped like an empty one.
    EXPECT_EQ(ExtensionMethod::ToIntList("null,2", u','), (std::vector<int>{2}));
}

TEST(TextOperations, Md5SumIsLowercaseHexOfUtf8Bytes) {
    EXPECT_EQ(ExtensionMethod::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ExtensionMethod::Md5Sum("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(ExtensionMethod::Md5Sum("한글"), "52b8c54ab4ea672ee6cdfdfef0a31db4");  // python hashlib
}

// Units are written low byte first: "A" is 41 00, which makes three characters plus one "=". The
// last case is three units, six bytes, and so needs no padding.
TEST(Base64, EncodesUtf16LittleEndianInBothNamespaces) {
    const struct {
        const char* text;
        const char* base64;
    } cases[] = {{"A", "QQA="},
                 {"", ""},
                 {"UserData", "VQBzAGUAcgBEAGEAdABhAA=="},
                 {"level", "bABlAHYAZQBsAA=="},
                 {"한\xF0\x9F\x8E\xAF", "XNU82K/f"}};  // values from python's base64 + utf-16-le
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionMethod::EncodeToBase64(c.text), c.base64);
        EXPECT_EQ(Moravel::Core::ExtensionMethod::EncodeToBase64(c.text), c.base64);
        // The empty text must come back as an empty string, not as nullopt, which stands for a
        // failure.
        EXPECT_EQ(ExtensionMethod::DecodeFromBase64(c.base64), std::optional<std::string>(c.text));
        EXPECT_EQ(Moravel::Core::ExtensionMethod::DecodeFromBase64(c.base64), std::optional<std::string>(c.text));
    }
    // A trailing line break from an editor is accepted.
    EXPECT_EQ(ExtensionMethod::DecodeFromBase64("QQA=\n"), std::optional<std::string>("A"));
}

TEST(Base64, RejectsBrokenTextWithAReason) {
    const struct {
        const char* base64;
        const char* reason;
    } cases[] = {{"QQA", "multiple of 4"},      {"Q*A=", "invalid Base64 character"}, {"QQ=A", "'='"},
                 {"Q===", "more than two"},     {"QQ==", "odd byte count"},  // one byte: not UTF-16
                 {"ANg=", "unpaired surrogate"}};                            // 0xD800 alone
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ExtensionMethod::DecodeFromBase64(c.base64, &error).has_value()) << c.base64;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.base64 << ": " << error;
    }
}

TEST(Utf16Conversion, CountsUnitsLikeThePhone) {
    EXPECT_EQ(Moravel::Util::Utf16::Length("abc"), 3u);
    EXPECT_EQ(Moravel::Util::Utf16::Length("한글"), 2u);
    EXPECT_EQ(Moravel::Util::Utf16::Length("\xF0\x9F\x8E\xAF"), 2u);
    // The three bytes spell U+D800, which UTF-8 does not allow, so each byte becomes its own
    // U+FFFD, whereas the truncated sequence given to Unicode() above yields just one.
    EXPECT_EQ(Moravel::Util::Utf16::FromUtf8("\xED\xA0\x80"), std::u16string(3, u'\xFFFD'));  // encoded surrogate
}

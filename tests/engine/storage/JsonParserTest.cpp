// The one parser of outside text: nothing it is given may throw, wide objects stay correct, and
// the writers never throw on bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/Json.h"

namespace {

using engine::DumpJson;
using engine::Json;
using engine::JsonParser;
using engine::ValidUtf8;

// The text is a std::string because some cases hold NUL bytes, at which a C string would end.
// Those rows give their length by hand: "123\0" with 4 counts the NUL.
struct BadText {
    const char* name;
    std::string text;
    const char* errorPart;  // a piece of the error that names the cause
    // GoogleTest prints parameters through this function; the name stands in for text that may be
    // unprintable or very long.
    friend void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }
};

class RejectedText : public ::testing::TestWithParam<BadText> {};

// A failed parse must give three things at once: ok is false, the value is null so that no
// half-built tree gets out, and the message starts with the source name and a line number.
TEST_P(RejectedText, IsAFailedParseNamingTheSourceNeverAnException) {
    const BadText& c = GetParam();
    engine::JsonParseResult r;
    ASSERT_NO_THROW(r = JsonParser::Parse(c.text, "settings.json"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.value.is_null());
    // rfind() with position 0 only looks at the very start, so this is a "begins with" check.
    EXPECT_EQ(r.error.rfind("settings.json: line ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    // The message itself is safe to write into JSON.
    EXPECT_EQ(ValidUtf8(r.error), r.error);
}

// 1e400 and 2.5e999 are past the largest double, about 1.8e308, and must be errors rather than
// infinity. The 200 brackets go well past the limit of 128 that the message names.
const BadText kBadTexts[] = {
    {"HugeNumber", R"({"coin": 1e400})", "number overflow"},
    {"HugeNegativeNumber", "[-1e400]", "number overflow"},
    {"HugeNumberDeepInside", R"({"a": [1, {"b": 2.5e999}]})", "number overflow"},
    {"RawInvalidUtf8InString", "{\"k\":\"\xff\"}", "UTF-8"},
    {"NulAfterTheValue", std::string("123\0", 4), "NUL"},
    {"NulInsideAnArray", std::string("[\0]", 3), "NUL"},
    {"TrailingNulPadding", std::string("{}\0\0", 4), "NUL"},
    {"TextAfterTheValue", "{} {}", "syntax error"},
    {"TooDeep", std::string(200, '[') + std::string(200, ']'), "nesting deeper than 128"},
    {"Empty", "", "syntax error"},
};

// The row's name becomes the end of the test name, so it may hold only letters, digits and
// underscores and must be unique within this table.
INSTANTIATE_TEST_SUITE_P(Json, RejectedText, ::testing::ValuesIn(kBadTexts),
                         [](const ::testing::TestParamInfo<BadText>& i) { return std::string(i.param.name); });

TEST(JsonParser, KeepsMemberOrderAndTheLastValueOfARepeatedKeyAtItsFirstPlace) {
    const auto r = JsonParser::Parse(R"({"b": 1, "a": {"x": [1, 2, {"y": null}]}, "b": 3, "c": "t"})", "t");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> keys;
    // The keys are gathered by walking the object, since looking them up by name would not show
    // their order.
    for (auto it = r.value.begin(); it != r.value.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
    // "b" comes first with 1 and again with 3: it keeps place 0 and takes the value 3.
    EXPECT_EQ(r.value["b"], 3);
    EXPECT_EQ(r.value["a"]["x"][2]["y"], nullptr);
    EXPECT_EQ(DumpJson(r.value), R"({"b":3,"a":{"x":[1,2,{"y":null}]},"c":"t"})");
}

TEST(JsonParser, ARepeatedKeyKeepsItsFirstPlaceInObjectsOfEveryWidth) {
    // Narrow objects look through their members for a repeat, wide ones through an index made
    // once they grow: both must give the last value at the first place, around the change too.
    for (const int width : {1, 2, 15, 16, 17, 40}) {
        std::string text = "{";
        for (int i = 0; i < width; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
        // Repeats the first and the last key, adds a new one, then repeats the first once more, so
        // lookup is also tried after a late insertion. Width 2 gives
        // {"k0":0,"k1":1,"k0":-1,"k1":-2,"new":true,"k0":-3}, which must end as three members: k0
        // = -3, k1 = -2, new = true.
        text += ",\"k0\":-1,\"k" + std::to_string(width - 1) + "\":-2,\"new\":true,\"k0\":-3}";
        const auto r = JsonParser::Parse(text, "t");
        ASSERT_TRUE(r.ok) << r.error;
        // The repeats add no members; only "new" does, hence width + 1.
        ASSERT_EQ(r.value.size(), static_cast<std::size_t>(width + 1)) << "width " << width;
        auto it = r.value.begin();
        for (int i = 0; i < width; ++i, ++it) EXPECT_EQ(it.key(), "k" + std::to_string(i)) << "width " << width;
        EXPECT_EQ(it.key(), "new");
        EXPECT_EQ(r.value["k0"], -3) << "width " << width;
        // At width 1 the last key is k0 itself, whose final value is -3 and not -2.
        if (width > 1) {
            EXPECT_EQ(r.value["k" + std::to_string(width - 1)], -2) << "width " << width;
        }
        // k1 keeps its first value only when it is not also the last key: at width 2 it has been
        // set to -2.
        if (width > 2) {
            EXPECT_EQ(r.value["k1"], 1) << "width " << width;
        }
    }
}

TEST(JsonParser, AWideObjectParsesWholeWithEveryKeyFindable) {
    // 200,000 members in one object: the ordered DOM's own insert would search the members
    // already there for each new one.
    constexpr int kKeys = 200000;
    // With a search through all earlier members for each new one, this text would take about
    // 200000 * 200000 / 2, or 20 billion, key comparisons.
    std::string text = "{";
    for (int i = 0; i < kKeys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    // One repeat after all the others: the size must stay at 200000 while k7 changes from 7 to -7.
    text += ",\"k7\":-7}";
    const auto r = JsonParser::Parse(text, "wide.json");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.value.size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ(r.value.begin().key(), "k0");
    EXPECT_EQ(r.value["k199999"], 199999);
    EXPECT_EQ(r.value["k7"], -7);
}

TEST(JsonParser, NumbersAtTheEdgesOfTheirRangesParse) {
    // These are the largest double, the smallest signed and the largest unsigned 64-bit integer,
    // and a number too small for a double. The last one becomes 0, whereas a number too large is
    // an error.
    const auto r = JsonParser::Parse("[1.7976931348623157e308, -9223372036854775808, 18446744073709551615, 1e-400]", "t");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.value[0].is_number_float());
    EXPECT_EQ(r.value[1].get<int64_t>(), INT64_MIN);
    // This value does not fit a signed integer and would lose digits as a double, so it has to be
    // kept as unsigned.
    EXPECT_EQ(r.value[2].get<uint64_t>(), UINT64_MAX);
    EXPECT_EQ(r.value[3].get<double>(), 0.0);
}

TEST(JsonWriter, ReplacesBytesThatAreNotUtf8InsteadOfThrowing) {
    Json j = Json::object();
    // The literal is split because a hex escape takes in every hex digit that follows: "\xffb"
    // would be read as one escape. The closing \xc3 starts a two-byte character whose second byte
    // never comes.
    j["nick"] = std::string("a\xff" "b\xc3");
    j["ok"] = "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb1";  // é € 🎱
    std::string text;
    ASSERT_NO_THROW(text = DumpJson(j));
    const auto back = JsonParser::Parse(text, "t");
    ASSERT_TRUE(back.ok) << back.error;
    // Each of the two bad bytes comes back as the three bytes of U+FFFD, and the letters around
    // them are untouched.
    EXPECT_EQ(back.value["nick"], "a\xef\xbf\xbd" "b\xef\xbf\xbd");
    EXPECT_EQ(back.value["ok"], j["ok"]);
}

struct Utf8Case {
    const char* name;
    std::string in;
    std::string out;
    // Keeps the raw and partly invalid bytes of the case out of the test output.
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf8Repair : public ::testing::TestWithParam<Utf8Case> {};

// The replacement goes byte by byte and not once per broken sequence, so the number of marks
// equals the number of bad bytes.
TEST_P(Utf8Repair, KeepsValidSequencesAndReplacesEachBadByte) { EXPECT_EQ(ValidUtf8(GetParam().in), GetParam().out); }

// U+FFFD in UTF-8. It must stay above the table: objects at this level are initialized in the
// order they are written, and the rows build their expected text from it.
const std::string kR = "\xef\xbf\xbd";
// In "CutSequenceAtTheEnd" the bytes e2 82 lack a third one, so both are replaced. An encoded
// surrogate (ed a0 80) gives three marks and a value past U+10FFFF (f4 90 80 80) gives four,
// because the continuation bytes left over are invalid by themselves.
const Utf8Case kUtf8Cases[] = {
    {"Ascii", "plain", "plain"},
    {"TwoThreeAndFourBytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb1", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb1"},
    {"LoneContinuation", "a\x80z", "a" + kR + "z"},
    {"CutSequenceAtTheEnd", "a\xe2\x82", "a" + kR + kR},
    {"OverlongSlash", "\xc0\xaf", kR + kR},
    {"Surrogate", "\xed\xa0\x80", kR + kR + kR},
    {"BeyondUnicode", "\xf4\x90\x80\x80", kR + kR + kR + kR},
    {"FF", "\xff", kR},
};

INSTANTIATE_TEST_SUITE_P(Json, Utf8Repair, ::testing::ValuesIn(kUtf8Cases),
                         [](const ::testing::TestParamInfo<Utf8Case>& i) { return std::string(i.param.name); });

// ---- the direct path against the library's own parse ----

// The same tree, down to each number's kind (unsigned, signed, double and the double's bits)
// and each object's member order; "" when so, else where they part.
std::string Difference(const Json& a, const Json& b, const std::string& at = "$") {
    // Comparing type() first keeps unsigned, signed and floating numbers apart, which the
    // library's == would not: it takes 1 and 1.0 as equal. The message may then read "number vs
    // number", as type_name() has one word for all three.
    if (a.type() != b.type()) return at + ": " + a.type_name() + " vs " + b.type_name();
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        // The bits are compared because == finds 0.0 and -0.0 equal.
        return std::memcmp(&x, &y, sizeof x) == 0 ? "" : at + ": " + DumpJson(a) + " vs " + DumpJson(b);
    }
    if (a.is_array()) {
        // The sizes must match before the loop, which uses a's indexes on b.
        if (a.size() != b.size()) return at + ": " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) + " items";
        for (std::size_t i = 0; i < a.size(); ++i) {
            // The path grows with each level, so a difference deep down is reported like
            // "$.a.x[2].y".
            if (auto d = Difference(a[i], b[i], at + "[" + std::to_string(i) + "]"); !d.empty()) return d;
        }
        return "";
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return at + ": " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) + " members";
        // Both objects are walked in step, so the same members in another order count as a
        // difference. The equal sizes checked above keep j from running past its end.
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i.key() != j.key()) return at + ": key " + i.key() + " vs " + j.key();
            if (auto d = Difference(i.value(), j.value(), at + "." + i.key()); !d.empty()) return d;
        }
        return "";
    }
    // What is left here are strings, booleans, null and integers of the same kind.
    return a == b ? "" : at + ": " + DumpJson(a) + " vs " + DumpJson(b);
}

// Parse() must answer exactly as the library's parse does: the same value or the same error.
void ExpectSameAsReference(const std::string& text, const std::string& name, int maxDepth = JsonParser::kDefaultMaxDepth) {
    const auto quick = JsonParser::Parse(text, name, maxDepth);
    const auto ref = JsonParser::ParseReference(text, name, maxDepth);
    // When only one side failed, the message shows that side's error.
    EXPECT_EQ(quick.ok, ref.ok) << name << ": " << (quick.ok ? ref.error : quick.error);
    EXPECT_EQ(quick.error, ref.error) << name;
    // The values are compared after failures as well, so a partial tree left by one side would
    // show.
    EXPECT_EQ(Difference(quick.value, ref.value), "") << name;
}

struct SameCase {
    const char* name;
    std::string text;
};

class SameAsReference : public ::testing::TestWithParam<SameCase> {};

// The table holds no expected results: the reference parse decides, so a row may be either valid
// or broken text.
TEST_P(SameAsReference, GivesTheLibrarysValueOrError) { ExpectSameAsReference(GetParam().text, GetParam().name); }

// Many rows stand on either side of a limit: 18446744073709551615 is the largest unsigned integer
// and ...616 the first beyond it; 1.7976931348623157e308 is a double and 1e309 is not; 128 open
// brackets are within the default depth and 129 are past it. The 300 brackets inside a string must
// not count as nesting at all.
const SameCase kSameCases[] = {
    // escapes
    {"SimpleEscapes", R"(["\" \\ \/ \b \f \n \r \t", "a\nb"])"},
    {"UnicodeEscapes", R"(["\u0041\u00e9\u20AC", "\ud83c\udfb1", "x\u0000y"])"},
    {"LoneHighSurrogate", R"(["\ud83c"])"},
    {"HighSurrogateThenLetter", R"(["\ud83cx"])"},
    {"HighSurrogateThenHighSurrogate", R"(["\ud83c\ud83c"])"},
    {"LoneLowSurrogate", R"(["\udfb1"])"},
    {"ShortUnicodeEscape", R"(["\u12"])"},
    {"BadHexDigit", R"(["\u12g4"])"},
    {"UnknownEscape", R"(["\x41"])"},
    {"EscapeAtTheEnd", "[\"\\"},
    {"EscapedKey", R"({"a\tb": 1, "\u00e9": 2})"},
    // raw UTF-8 and control characters
    {"RawUtf8", "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb1\xef\xbf\xbf\xf4\x8f\xbf\xbf\"]"},
    {"Overlong", "[\"\xc0\xaf\"]"},
    {"OverlongThreeBytes", "[\"\xe0\x80\xaf\"]"},
    {"EncodedSurrogate", "[\"\xed\xa0\x80\"]"},
    {"BeyondUnicode", "[\"\xf4\x90\x80\x80\"]"},
    {"CutSequence", "[\"\xe2\x82\"]"},
    {"LoneContinuation", "[\"\x80\"]"},
    {"InvalidByteInKey", "{\"\xff\": 1}"},
    {"RawTab", "[\"a\tb\"]"},
    {"RawNewline", "[\"a\nb\"]"},
    {"NulInString", std::string("[\"a\0b\"]", 7)},
    {"UnterminatedString", "[\"abc"},
    // numbers
    {"Integers", "[0, -0, 1, -1, 9223372036854775807, -9223372036854775808, 18446744073709551615]"},
    {"IntegersBeyondTheirTypes", "[18446744073709551616, -9223372036854775809, 123456789012345678901234567890]"},
    {"Fractions", "[0.0, -0.0, 0.5, -1.25, 3.141592653589793, 0.1, 1.7976931348623157e308]"},
    {"Exponents", "[1e5, 1E5, 1e+5, 1e-5, -2.5E-3, 0e0, 1e308, 4.9e-324, 2.2250738585072014e-308]"},
    {"Underflow", "[1e-400, -1e-400, 2.4703282292062327e-324]"},
    {"Overflow", "[1e309]"},
    {"LeadingZero", "[01]"},
    {"BareDot", "[1.]"},
    {"DotFirst", "[.5]"},
    {"PlusSign", "[+1]"},
    {"LoneMinus", "[-]"},
    {"BareExponent", "[1e]"},
    {"ExponentSignOnly", "[1e+]"},
    {"Hex", "[0x10]"},
    {"NumberThenLetter", "[1a]"},
    {"TopLevelNumber", " 42 "},
    // nesting
    {"AtTheDepthLimit", std::string(128, '[') + std::string(128, ']')},
    {"PastTheDepthLimit", std::string(129, '[') + std::string(129, ']')},
    {"DeepObjects", [] {
         // Built in a lambda that is called on the spot, as a table row cannot hold a loop: 128
         // times {"k":, then 1, then 128 closing braces, which is exactly the default depth made
         // of objects instead of arrays.
         std::string t;
         for (int i = 0; i < 128; ++i) t += "{\"k\":";
         t += "1";
         for (int i = 0; i < 128; ++i) t += "}";
         return t;
     }()},
    {"DeepButUnclosed", std::string(100, '[')},
    {"BracketsInStringsDoNotCount", "[\"" + std::string(300, '[') + "\"]"},
    // objects and structure
    {"RepeatedKeys", R"({"b": 1, "a": {"x": [1, 2, {"y": null}]}, "b": 3, "c": "t", "a": false})"},
    {"RepeatedKeysInAWideObject", [] {
         // Writes k0 to k39 and then k0, k39 and k0 again. Were both parsers to follow the rule
         // tested above, 40 members remain, with k0 = -3 still first and k39 = -2 still last.
         std::string t = "{";
         for (int i = 0; i < 40; ++i) t += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
         return t + "\"k0\":-1,\"k39\":-2,\"k0\":-3}";
     }()},
    {"EmptyContainers", R"({"a": [], "b": {}, "c": [[], {}]})"},
    {"Literals", "[true, false, null]"},
    {"CutLiteral", "[tru]"},
    {"LiteralWithTail", "[nulll]"},
    {"AllWhitespaceKinds", " \t\r\n{ \t\r\n\"a\" \t\r\n: \t\r\n1 \t\r\n, \"b\":[ 1 , 2 ] } \n"},
    {"FormFeedIsNotWhitespace", "\f[]"},
    {"ByteOrderMark", "\xef\xbb\xbf{\"a\": 1}"},
    {"HalfAByteOrderMark", "\xef\xbb{}"},
    {"TrailingComma", "[1, 2,]"},
    {"TrailingCommaInObject", R"({"a": 1,})"},
    {"MissingColon", R"({"a" 1})"},
    {"NonStringKey", "{1: 2}"},
    {"TextAfterTheValue", "{} x"},
    {"TwoValues", "1 2"},
    {"Empty", ""},
    {"OnlySpace", "  \n"},
    {"Comment", "[1] // done"},
    {"NulAfterTheValue", std::string("[1]\0", 4)},
};

// Names such as "Empty" also occur in the table of rejected texts; that is no clash, since they
// only have to be unique within one suite.
INSTANTIATE_TEST_SUITE_P(Json, SameAsReference, ::testing::ValuesIn(kSameCases),
                         [](const ::testing::TestParamInfo<SameCase>& i) { return std::string(i.param.name); });

TEST(JsonParser, AHigherDepthLimitHoldsOnBothPaths) {
    // Past its own recursion bound the direct path hands the text over whole.
    for (const int depth : {600, 1000}) {
        // Parentheses and not braces: a braced list would make a string of two characters from the
        // count and the bracket.
        const std::string text = std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
        ExpectSameAsReference(text, "deep" + std::to_string(depth), 1000);
        // Agreement with the reference is not enough, as both could refuse; within the limit of
        // 1000 the text must be accepted.
        EXPECT_TRUE(JsonParser::Parse(text, "deep", 1000).ok) << depth;
    }
    // One level past the limit: both paths must refuse it with the same message.
    ExpectSameAsReference(std::string(1001, '[') + std::string(1001, ']'), "deep1001", 1000);
}

TEST(JsonParser, EveryShippedFileParsesAsTheLibraryParsesIt) {
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(PEGFALL_SOURCE_ASSETS)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        // Binary mode hands the parser the bytes as they are on disk, line ends included.
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        // The path relative to the assets folder serves as the source name, so a failure tells
        // which file it was.
        const std::string name = e.path().lexically_relative(PEGFALL_SOURCE_ASSETS).string();
        ExpectSameAsReference(ss.str(), name);
        // Needed besides the comparison, which would also hold if both parsers refused the file.
        EXPECT_TRUE(JsonParser::Parse(ss.str(), name).ok) << name;
        ++files;
    }
    // An empty or wrong folder would otherwise pass without a single file checked.
    EXPECT_GT(files, 0);
}

TEST(JsonFree, EmptiesDocumentsOfEveryShapeAndDepth) {
    std::string wide = "{";
    // Each of the 3000 members holds an array with a string and an empty object, so there is
    // storage of every kind to let go of at each one.
    for (int i = 0; i < 3000; ++i) wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":[\"a long string past the short buffer\", {}]";
    wide += "}";
    const std::string deep = std::string(1000, '[') + "\"x\"" + std::string(1000, ']');  // deeper than the walk goes
    for (const std::string& text : {wide, deep, std::string("\"s\""), std::string("[]"), std::string("7")}) {
        // The limit is raised to 1000 because the deep text has 1000 levels and the default of 128
        // would refuse it.
        auto r = JsonParser::Parse(text, "t", 1000);
        ASSERT_TRUE(r.ok) << r.error;
        engine::FreeJson(r.value);
        // FreeJson() must leave a valid null value behind, since r is still destroyed normally
        // afterwards.
        EXPECT_TRUE(r.value.is_null());
    }
}

// ---- JSONTestSuite: y_ accepted, n_ rejected, i_ either without crashing ----

std::filesystem::path SuiteFolder() {
    // The shared data lies beside the project (<project>/../shared/data/...); a checkout one
    // folder deeper finds it one level further up.
    const std::filesystem::path rel = std::filesystem::path("shared") / "data" / "JSONTestSuite" / "test_parsing";
    // Two steps up from the assets folder: the first gives the project, the second the folder that
    // holds the project.
    std::filesystem::path dir = std::filesystem::path(PEGFALL_SOURCE_ASSETS).parent_path().parent_path();
    for (int up = 0; up < 2; ++up, dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / rel)) return dir / rel;
    }
    // Neither place has the data. The first candidate is returned although it does not exist, so
    // the caller's skip message names where it was looked for.
    return std::filesystem::path(PEGFALL_SOURCE_ASSETS).parent_path().parent_path() / rel;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(JsonTestSuite, AcceptsEveryYRejectsEveryNAndSurvivesEveryI) {
    const auto folder = SuiteFolder();
    // The suite is optional and its absence skips the test; a folder that is there but incomplete
    // fails on the exact counts at the end.
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no JSONTestSuite at " << folder;
    // Files counted by the prefix of their name. The totals expected below belong to this copy of
    // the suite, 318 files together, and must change with it.
    int y = 0, n = 0, i = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".json") continue;
        const std::string text = ReadAll(e.path());
        engine::JsonParseResult r;
        ASSERT_NO_THROW(r = JsonParser::Parse(text, name)) << name;
        if (name.rfind("y_", 0) == 0) {
            ++y;
            EXPECT_TRUE(r.ok) << name << ": " << r.error;
        } else if (name.rfind("n_", 0) == 0) {
            ++n;
            EXPECT_FALSE(r.ok) << name << " was accepted";
        } else if (name.rfind("i_", 0) == 0) {
            ++i;
            if (r.ok) {
                // The suite leaves the outcome of these files open, but whatever was accepted must
                // also be writable again.
                EXPECT_NO_THROW((void)DumpJson(r.value)) << name;
            }
        }
        if (!r.ok) {
            // Many of these files hold invalid bytes, and an error message must not carry them on.
            EXPECT_EQ(ValidUtf8(r.error), r.error) << name;
        }
        // Runs for the i_ files too: where the suite allows either answer, the direct path must
        // still give the library's.
        ExpectSameAsReference(text, name);
    }
    // The whole collection was read.
    EXPECT_EQ(y, 95);
    EXPECT_EQ(n, 188);
    EXPECT_EQ(i, 35);
}

}  // namespace

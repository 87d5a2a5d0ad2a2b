// The one parser of outside text: nothing it is given may throw, wide objects stay correct, and
// the writers never throw on bytes that are not UTF-8.
#include <gtest/gtest.h>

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

struct BadText {
    const char* name;
    std::string text;
    const char* errorPart;  // a piece of the error that names the cause
    friend void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }
};

class RejectedText : public ::testing::TestWithParam<BadText> {};

TEST_P(RejectedText, IsAFailedParseNamingTheSourceNeverAnException) {
    const BadText& c = GetParam();
    engine::JsonParseResult r;
    ASSERT_NO_THROW(r = JsonParser::Parse(c.text, "settings.json"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.value.is_null());
    EXPECT_EQ(r.error.rfind("settings.json: line ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    // The message itself is safe to write into JSON.
    EXPECT_EQ(ValidUtf8(r.error), r.error);
}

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

INSTANTIATE_TEST_SUITE_P(Json, RejectedText, ::testing::ValuesIn(kBadTexts),
                         [](const ::testing::TestParamInfo<BadText>& i) { return std::string(i.param.name); });

TEST(JsonParser, KeepsMemberOrderAndTheLastValueOfARepeatedKeyAtItsFirstPlace) {
    const auto r = JsonParser::Parse(R"({"b": 1, "a": {"x": [1, 2, {"y": null}]}, "b": 3, "c": "t"})", "t");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> keys;
    for (auto it = r.value.begin(); it != r.value.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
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
        text += ",\"k0\":-1,\"k" + std::to_string(width - 1) + "\":-2,\"new\":true,\"k0\":-3}";
        const auto r = JsonParser::Parse(text, "t");
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.value.size(), static_cast<std::size_t>(width + 1)) << "width " << width;
        auto it = r.value.begin();
        for (int i = 0; i < width; ++i, ++it) EXPECT_EQ(it.key(), "k" + std::to_string(i)) << "width " << width;
        EXPECT_EQ(it.key(), "new");
        EXPECT_EQ(r.value["k0"], -3) << "width " << width;
        if (width > 1) {
            EXPECT_EQ(r.value["k" + std::to_string(width - 1)], -2) << "width " << width;
        }
        if (width > 2) {
            EXPECT_EQ(r.value["k1"], 1) << "width " << width;
        }
    }
}

TEST(JsonParser, AWideObjectParsesWholeWithEveryKeyFindable) {
    // 200,000 members in one object: the ordered DOM's own insert would search the members
    // already there for each new one.
    constexpr int kKeys = 200000;
    std::string text = "{";
    for (int i = 0; i < kKeys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    text += ",\"k7\":-7}";
    const auto r = JsonParser::Parse(text, "wide.json");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.value.size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ(r.value.begin().key(), "k0");
    EXPECT_EQ(r.value["k199999"], 199999);
    EXPECT_EQ(r.value["k7"], -7);
}

TEST(JsonParser, NumbersAtTheEdgesOfTheirRangesParse) {
    const auto r = JsonParser::Parse("[1.7976931348623157e308, -9223372036854775808, 18446744073709551615, 1e-400]", "t");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.value[0].is_number_float());
    EXPECT_EQ(r.value[1].get<int64_t>(), INT64_MIN);
    EXPECT_EQ(r.value[2].get<uint64_t>(), UINT64_MAX);
    EXPECT_EQ(r.value[3].get<double>(), 0.0);
}

TEST(JsonWriter, ReplacesBytesThatAreNotUtf8InsteadOfThrowing) {
    Json j = Json::object();
    j["nick"] = std::string("a\xff" "b\xc3");
    j["ok"] = "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb1";  // é € 🎱
    std::string text;
    ASSERT_NO_THROW(text = DumpJson(j));
    const auto back = JsonParser::Parse(text, "t");
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.value["nick"], "a\xef\xbf\xbd" "b\xef\xbf\xbd");
    EXPECT_EQ(back.value["ok"], j["ok"]);
}

struct Utf8Case {
    const char* name;
    std::string in;
    std::string out;
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf8Repair : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Repair, KeepsValidSequencesAndReplacesEachBadByte) { EXPECT_EQ(ValidUtf8(GetParam().in), GetParam().out); }

const std::string kR = "\xef\xbf\xbd";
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

// ---- JSONTestSuite: y_ accepted, n_ rejected, i_ either without crashing ----

std::filesystem::path SuiteFolder() {
    // The shared data lies beside the project (<project>/../shared/data/...); a checkout one
    // folder deeper finds it one level further up.
    const std::filesystem::path rel = std::filesystem::path("shared") / "data" / "JSONTestSuite" / "test_parsing";
    std::filesystem::path dir = std::filesystem::path(PEGFALL_SOURCE_ASSETS).parent_path().parent_path();
    for (int up = 0; up < 2; ++up, dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / rel)) return dir / rel;
    }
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
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no JSONTestSuite at " << folder;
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
                EXPECT_NO_THROW((void)DumpJson(r.value)) << name;
            }
        }
        if (!r.ok) {
            EXPECT_EQ(ValidUtf8(r.error), r.error) << name;
        }
    }
    // The whole collection was read.
    EXPECT_EQ(y, 95);
    EXPECT_EQ(n, 188);
    EXPECT_EQ(i, 35);
}

}  // namespace

/*
 * Covers two ways of moving a record to and from JSON, both driven by the field list that
 * Sample::Fields describes. ExtensionMethod is lenient: it converts between texts and numbers,
 * resets missing members and handles only some kinds of field. RecordSerializer is strict: it
 * refuses a wrong type, names the member at fault and leaves missing members alone. Many tests
 * therefore start from Sample's own defaults and check which fields were overwritten.
 */
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/framework/util/RecordSerializer.h"

using Moravel::Util::ExtensionMethod;
using Moravel::Util::RecordFields;
using Moravel::Util::RecordSerializer;

namespace {

// The numbers have gaps, so a mix-up of position and value would show: Square is second in the
// list but has the value 3.
enum class Shape { Circle = 0, Square = 3, Star = 7 };
constexpr Moravel::Util::EnumName kShapeNames[] = {{"Circle", 0}, {"Square", 3}, {"Star", 7}};

// A record with every kind the reader and writer know, and one static constant.
struct Sample {
    // The defaults differ from false, zero and empty text, so a field that was reset can be told
    // from one that was left alone.
    bool flag = true;
    int count = 5;
    Shape shape = Shape::Star;
    int64_t big = 9;
    float ratio = 0.5f;
    double exact = 2.5;
    std::string label = "keep";
    std::vector<int> counts{1, 2};
    std::vector<bool> flags{true};
    static inline const std::string VERSION = "v1";

    // The list is built once, on first use, and shared afterwards. The order of the calls is the
    // order in which the members are written and listed.
    static const RecordFields<Sample>& Fields() {
        static const auto f = RecordFields<Sample>("Tests.Sample")
                                  .Field<&Sample::flag>("flag")
                                  .Field<&Sample::count>("count")
                                  .Enum<&Sample::shape>("shape", kShapeNames)
                                  .Field<&Sample::big>("big")
                                  .Field<&Sample::ratio>("ratio")
                                  .Field<&Sample::exact>("exact")
                                  .Field<&Sample::label>("label")
                                  .Field<&Sample::counts>("counts")
                                  .Field<&Sample::flags>("flags")
                                  .Static<&Sample::VERSION>("VERSION");
        return f;
    }
};

engine::Json J(const char* text) { return engine::Json::parse(text); }

}  // namespace

TEST(DecodeTo, FillsHandledFieldsAndLeavesOthers) {
    Sample s;
    ASSERT_TRUE(ExtensionMethod::DecodeTo(J(R"({"flag":false,"count":"42","shape":"Square","big":77,
        "ratio":1.25,"exact":9.5,"label":12,"counts":[9],"flags":[false],"VERSION":"v2"})"),
                                          s));
    EXPECT_FALSE(s.flag);
    EXPECT_EQ(s.count, 42);  // a text holding digits reads as the number
    EXPECT_EQ(s.shape, Shape::Square);
    EXPECT_FLOAT_EQ(s.ratio, 1.25f);
    EXPECT_EQ(s.label, "12");  // a number read as text gives its text
    // 64-bit, double, arrays and static fields are not the reader's.
    EXPECT_EQ(s.big, 9);
    EXPECT_DOUBLE_EQ(s.exact, 2.5);
    EXPECT_EQ(s.counts, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.flags, std::vector<bool>{true});
    EXPECT_EQ(Sample::VERSION, "v1");
}

TEST(DecodeTo, MissingMembersReadAsDefaultsOfTheDom) {
    // The fields start as true, 5, Star, 0.5 and "keep", so the checks prove that missing members
    // overwrite them. RecordSerializer::FromJson keeps the old values instead.
    Sample s;
    ASSERT_TRUE(ExtensionMethod::DecodeTo(J("{}"), s));
    EXPECT_FALSE(s.flag);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.shape, Shape::Circle);
    EXPECT_EQ(s.ratio, 0.0f);
    EXPECT_EQ(s.label, "");
}

TEST(DecodeTo, EnumerationsByNameNumberOrFallback) {
    const struct {
        const char* json;
        Shape shape;
    } cases[] = {{R"({"shape":"Star"})", Shape::Star},
                 {R"({"shape":7})", Shape::Star},
                 {R"({"shape":"3"})", Shape::Square},
                 {R"({"shape":"square"})", Shape::Circle},  // names are case-sensitive; "square" as a number is 0
                 {R"({"shape":""})", Shape::Circle}};
    // A text is looked up as a name first and then read as a number, so "3" gives Square. Text
    // that is neither reads as 0, which is Circle.
    for (const auto& c : cases) {
        Sample s;
        ExtensionMethod::DecodeTo(J(c.json), s);
        EXPECT_EQ(s.shape, c.shape) << c.json;
    }
}

TEST(DecodeTo, AbsentNodeLogsNotJsonClassAndChangesNothing) {
    frameworktest::LogCapture log;
    Sample s;
    // 11 is neither the default 5 nor 0, so both a reset and a write would be noticed.
    s.count = 11;
    EXPECT_FALSE(ExtensionMethod::DecodeTo(nullptr, s));
    EXPECT_FALSE(ExtensionMethod::DecodeTo(engine::Json(nullptr), s));
    EXPECT_EQ(s.count, 11);
    EXPECT_TRUE(log.Has(engine::LogType::Log, "Not JsonClass!!!"));
}

TEST(EncodeToJsonClass, WritesKnownKindsInOrderAndSkipsEmptyTexts) {
    Sample s;
    // The enumeration is written as its number and the static constant is included, while the
    // 64-bit field and both arrays are left out.
    EXPECT_EQ(ExtensionMethod::EncodeToJsonClass(s).dump(),
              R"({"flag":true,"count":5,"shape":7,"ratio":0.5,"exact":2.5,"label":"keep","VERSION":"v1"})");
    // The text "null" counts as empty here, so the member is omitted.
    s.label = "null";
    // 0.1f widened to a double would print as 0.10000000149011612; the writer has to give the
    // short form.
    s.ratio = 0.1f;
    const engine::Json j = ExtensionMethod::EncodeToJsonClass(s);
    EXPECT_FALSE(j.contains("label"));
    EXPECT_EQ(j["ratio"].dump(), "0.1");
}

// Compares only the kinds that both directions handle. The double, for instance, is written but
// not read back, so it is not checked.
TEST(EncodeToJsonClass, RoundTripsThroughDecodeTo) {
    Sample a;
    a.flag = false;
    a.count = -3;
    a.shape = Shape::Square;
    a.ratio = 3.75f;
    a.label = "한글";
    Sample b;
    ASSERT_TRUE(ExtensionMethod::DecodeTo(ExtensionMethod::EncodeToJsonClass(a), b));
    EXPECT_EQ(b.flag, a.flag);
    EXPECT_EQ(b.count, a.count);
    EXPECT_EQ(b.shape, a.shape);
    EXPECT_EQ(b.ratio, a.ratio);
    EXPECT_EQ(b.label, a.label);
}

TEST(Obj2String, ListsTypeThenEveryFieldOnItsOwnLine) {
    Sample s;
    // Booleans appear as True, the enumeration by name and lists joined with commas. Static fields
    // are included, and the last line ends with a line break too.
    EXPECT_EQ(ExtensionMethod::Obj2String(s),
              "Tests.Sample\nflag:True\ncount:5\nshape:Star\nbig:9\nratio:0.5\nexact:2.5\nlabel:keep\n"
              "counts:1,2\nflags:True\nVERSION:v1\n");
}

TEST(RecordSerializer, WritesEveryInstanceFieldAndReadsItBack) {
    Sample a;
    // The empty text must still be written, unlike in EncodeToJsonClass. The 64-bit field and the
    // arrays also appear, while the static constant does not.
    a.label = "";
    a.counts = {4, 5, 6};
    EXPECT_EQ(
        RecordSerializer::ToJson(a),
        R"({"flag":true,"count":5,"shape":7,"big":9,"ratio":0.5,"exact":2.5,"label":"","counts":[4,5,6],"flags":[true]})");
    Sample b;
    // A different starting label proves that the empty text was really read and stored.
    b.label = "other";
    ASSERT_TRUE(RecordSerializer::FromJson(engine::Json::parse(RecordSerializer::ToJson(a)), b));
    EXPECT_EQ(b.label, "");
    EXPECT_EQ(b.counts, a.counts);
}

TEST(RecordSerializer, ShapeErrorsNameTheMemberAndLeaveTheRecord) {
    // The text "5" is refused here although DecodeTo would convert it, and 2147483648 is one more
    // than a 32-bit int can hold. For a list the message also gives the position of the bad
    // element, counted from 0, so the "2" in [1,"2"] is reported as [1].
    const struct {
        const char* json;
        const char* member;
    } cases[] = {{R"({"count":"5"})", "\"count\""},  {R"({"count":2147483648})", "\"count\""},
                 {R"({"count":1.5})", "\"count\""},  {R"({"flag":1})", "\"flag\""},
                 {R"({"label":null})", "\"label\""}, {R"({"counts":[1,"2"]})", "\"counts\"[1]"},
                 {R"({"flags":true})", "\"flags\""}, {R"([1,2])", "JSON object"}};
    for (const auto& c : cases) {
        Sample s;
        // A value other than the default shows that a failed read neither changes count nor resets
        // it.
        s.count = 77;
        std::string error;
        EXPECT_FALSE(RecordSerializer::FromJson(J(c.json), s, &error)) << c.json;
        EXPECT_NE(error.find(c.member), std::string::npos) << error;
        EXPECT_EQ(s.count, 77) << c.json;
    }
    Sample s;
    // An unknown member is ignored and is no error.
    ASSERT_TRUE(RecordSerializer::FromJson(J(R"({"count":8,"unknown":true})"), s));
    EXPECT_EQ(s.count, 8);
    EXPECT_EQ(s.label, "keep");  // missing members keep their values
}

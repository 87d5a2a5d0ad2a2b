#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "game/framework/statics/DataBase.h"
#include "game/framework/statics/ExtensionMethod.h"
#include "game/framework/statics/Locale.h"
#include "game/framework/statics/LocaleKey.h"
#include "game/framework/statics/Parser.h"
#include "game/framework/statics/RemoteConfig.h"
#include "game/framework/statics/Skin.h"

using Moravel::Statics::DataBase;
using TYPE_BY = Moravel::Statics::DataBase::TYPE_BY;

namespace {

// The store only grows, so every test gets a record type of its own (Row<N>) and starts empty.
template <int N>
struct Row : Moravel::Statics::Data {
    std::string name;
    int weight = -1;
    bool on = false;
    float ratio = 0.0f;
    int parsed = 0;
    void ParseJson() override { ++parsed; }

    static const Moravel::Util::RecordFields<Row>& Fields() {
        static const auto f = Moravel::Util::RecordFields<Row>("Tests.Row")
                                  .template Field<&Row::id>("id")
                                  .template Field<&Row::key>("key")
                                  .template Field<&Row::name>("name")
                                  .template Field<&Row::weight>("weight")
                                  .template Field<&Row::on>("on")
                                  .template Field<&Row::ratio>("ratio");
        return f;
    }
};

template <int N>
std::vector<std::string> NamesOf(const std::vector<const Row<N>*>& rows) {
    std::vector<std::string> out;
    for (const auto* r : rows) out.push_back(r->name);
    return out;
}

}  // namespace

TEST(DataBaseParse, NoTableLogsBangsAndAddsNothing) {
    frameworktest::LogCapture log;
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    for (const std::string text : {R"([{"id":0,"key":""}])", R"({"id":1})", R"([{"id":0},{"id":1)", "", deep.c_str()}) {
        DataBase::Parse<Row<1>>(text);
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), 5);
    for (const auto& l : log.lines) {
        if (l.type == engine::LogType::Error) {
            EXPECT_EQ(l.text, "!!!");
        }
    }
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "Row: line 1"));  // where the text broke
    EXPECT_EQ(DataBase::GetCount<Row<1>>(), 0);
    EXPECT_TRUE(DataBase::GetValues<Row<1>>(TYPE_BY::ID).empty());
    EXPECT_TRUE(DataBase::GetKeys<Row<1>>().empty());
}

TEST(DataBaseParse, KeyOnlyTableIsReachableByKeyOnly) {
    DataBase::Parse<Row<2>>(R"([{"key":"","name":""},
        {"id":5,"key":"B","name":"b"}, {"id":6,"key":"A","name":"a"}, 7, {"id":8,"key":"","name":"dropped"}])");
    EXPECT_EQ(DataBase::GetCount<Row<2>>(), 0);
    EXPECT_EQ(DataBase::Get<Row<2>>(5), nullptr);
    EXPECT_TRUE(DataBase::GetIds<Row<2>>().empty());
    EXPECT_EQ(DataBase::GetKeys<Row<2>>(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(NamesOf(DataBase::GetValues<Row<2>>(TYPE_BY::KEY)), (std::vector<std::string>{"b", "a"}));
    ASSERT_NE(DataBase::Get<Row<2>>("A"), nullptr);
    EXPECT_EQ(DataBase::Get<Row<2>>("A")->id, 6);  // fields are filled even without an id index
    EXPECT_TRUE(DataBase::GetValues<Row<2>>(static_cast<TYPE_BY>(2)).empty());
}

TEST(DataBaseParse, IdTableKeepsFileOrderAndDropsUnreachableRecords) {
    DataBase::Parse<Row<3>>(R"([{"id":0,"name":""},
        {"id":30,"name":"thirty"}, {"id":0,"name":"zero"}, {"id":-2,"name":"negative"}, {"id":10,"name":"ten"}])");
    EXPECT_EQ(DataBase::GetCount<Row<3>>(), 2);
    EXPECT_EQ(DataBase::GetIds<Row<3>>(), (std::vector<int>{30, 10}));
    EXPECT_EQ(NamesOf(DataBase::GetValuesToList<Row<3>>(TYPE_BY::ID)), (std::vector<std::string>{"thirty", "ten"}));
    EXPECT_EQ(DataBase::Get<Row<3>>(0), nullptr);
    EXPECT_EQ(DataBase::Get<Row<3>>("thirty"), nullptr);
    EXPECT_TRUE(DataBase::GetValues<Row<3>>(TYPE_BY::KEY).empty());
}

TEST(DataBaseParse, BothIndexesShareOneRecordAndFieldsFollowTheReaderRules) {
    DataBase::Parse<Row<4>>(R"([{"id":0,"key":""},
        {"id":"7","key":"seven","name":123,"weight":"42","on":"true","ratio":"0.25"},
        {"id":8,"key":"eight"}])");
    const auto* byId = DataBase::Get<Row<4>>(7);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId, DataBase::Get<Row<4>>("seven"));
    EXPECT_EQ(byId->name, "123");  // a number read as text
    EXPECT_EQ(byId->weight, 42);   // digits read as a number
    EXPECT_TRUE(byId->on);
    EXPECT_FLOAT_EQ(byId->ratio, 0.25f);
    EXPECT_EQ(byId->parsed, 1);  // ParseJson once, after the fields
    const auto* missing = DataBase::Get<Row<4>>(8);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->weight, 0);  // missing members read 0 / empty / false
    EXPECT_EQ(missing->name, "");
}

TEST(DataBaseParse, DuplicatesKeepTheFirstRecordWarnAndTheLoadGoesOn) {
    frameworktest::LogCapture log;
    DataBase::Parse<Row<5>>(R"([{"id":0,"key":""},
        {"id":1,"key":"one","name":"first"},
        {"id":1,"key":"uno","name":"same id"},
        {"id":2,"key":"one","name":"same key"},
        {"id":1,"key":"one","name":"both"},
        {"id":3,"key":"three","name":"third"}])");
    EXPECT_EQ(DataBase::Get<Row<5>>(1)->name, "first");
    EXPECT_EQ(DataBase::Get<Row<5>>("one")->name, "first");
    EXPECT_EQ(DataBase::Get<Row<5>>("uno")->name, "same id");  // still reachable by its new key
    EXPECT_EQ(DataBase::Get<Row<5>>(2)->name, "same key");     // and by its new id
    EXPECT_EQ(DataBase::Get<Row<5>>(3)->name, "third");
    EXPECT_EQ(DataBase::GetIds<Row<5>>(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(DataBase::GetKeys<Row<5>>(), (std::vector<std::string>{"one", "uno", "three"}));
    EXPECT_EQ(log.Count(engine::LogType::Warning), 4);
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "Row 테이블: id 1 "));
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "Row 테이블: key \"one\""));
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST(DataBaseParse, ASecondFileAddsToTheSameIndexes) {
    DataBase::Parse<Row<6>>(R"([{"id":0},{"id":1,"name":"a"}])");
    DataBase::Parse<Row<6>>(R"([{"key":""},{"id":2,"key":"k","name":"b"}])");  // key index only
    EXPECT_EQ(DataBase::GetCount<Row<6>>(), 1);                                // the id index is left alone
    EXPECT_EQ(DataBase::Get<Row<6>>("k")->name, "b");
    DataBase::Parse<Row<6>>(R"([{"id":0},{"id":3,"name":"c"}])");
    EXPECT_EQ(DataBase::GetIds<Row<6>>(), (std::vector<int>{1, 3}));
}

TEST(StaticsParser, RoutesTheThreeTablesByExactKey) {
    frameworktest::LogCapture log;
    Moravel::Statics::Parser parser;
    Moravel::Statics::IParser& contract = parser;
    contract.ParseStatic("Skin", R"([{"id":0,"model":"","res":"","shop":"","tap":""},
        {"id":9003,"model":"Ball_C","res":"c","shop":"BALL","tap":"CUTE"},
        {"id":9001,"model":"Cup_A","res":"a","shop":"CUP","tap":"SWORD"}])");
    contract.ParseStatic("skin", R"([{"id":0},{"id":9002,"model":"ignored"}])");
    contract.ParseStatic("Other", "not even json");
    contract.ParseStatic("RemoteConfig", R"([{"key":"","value":""},{"key":"RANDOM_UNLOCK_COST_T","value":"300"}])");
    EXPECT_EQ(log.lines.size(), 0u);  // unknown keys are ignored without a message

    const auto* cup = DataBase::Get<Moravel::Statics::Skin>(9001);
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->model, "Cup_A");
    EXPECT_EQ(cup->shop, "CUP");
    EXPECT_EQ(cup->tap, "SWORD");
    EXPECT_EQ(DataBase::Get<Moravel::Statics::Skin>(9002), nullptr);
    const auto ids = DataBase::GetIds<Moravel::Statics::Skin>();
    const auto at3 = std::find(ids.begin(), ids.end(), 9003), at1 = std::find(ids.begin(), ids.end(), 9001);
    EXPECT_LT(at3, at1);  // file order, not sorted
    EXPECT_EQ(DataBase::Get<Moravel::Statics::RemoteConfig>("RANDOM_UNLOCK_COST_T")->value, "300");
    // The record's constants are part of its JSON class form.
    EXPECT_EQ(Moravel::Util::ExtensionMethod::EncodeToJsonClass(Moravel::Statics::RemoteConfig{})["RANDOM_UNLOCK_COST"],
              "RANDOM_UNLOCK_COST");
}

TEST(LocaleLookup, ReturnsEnglishWithLineBreaksOrTheKeyInRed) {
    frameworktest::LogCapture log;
    DataBase::Parse<Moravel::Statics::Locale>(R"([{"key":"","en":"","ko":""},
        {"key":"TITLE_BTN_CUP","en":"Cup\\nShop","ko":"컵"},
        {"key":"TITLE_BTN_BALL","en":"a\\\\nb\\n","ko":"공"}])");
    using Moravel::Statics::ExtensionMethod;
    using Moravel::Statics::LocaleKey;
    EXPECT_EQ(ExtensionMethod::Locale(LocaleKey::TITLE_BTN_CUP), "Cup\nShop");
    EXPECT_EQ(ExtensionMethod::Locale(LocaleKey::TITLE_BTN_BALL), "a\\\nb\n");
    EXPECT_EQ(DataBase::Get<Moravel::Statics::Locale>(LocaleKey::TITLE_BTN_CUP)->ko, "컵");
    EXPECT_EQ(log.lines.size(), 0u);
    EXPECT_EQ(ExtensionMethod::Locale("NO_SUCH_KEY_X"), "NO_SUCH_KEY_X");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, "<color=#FF0000>Not Found : NO_SUCH_KEY_X</color>");
    EXPECT_EQ(log.lines[0].type, engine::LogType::Log);
}

TEST(ShippedTables, VersionListNamesTablesThatParseCleanly) {
    frameworktest::LogCapture log;
    const std::string root = std::string(PEGFALL_SOURCE_ASSETS) + "/text/statics/";
    const auto versions = engine::JsonParser::ParseFile(root + "versions.json");
    ASSERT_TRUE(versions.ok) << versions.error;
    ASSERT_TRUE(versions.value.is_object());
    for (const auto& [table, version] : versions.value.items()) {
        EXPECT_TRUE(version.is_number_integer()) << table;
        const std::string file = root + table + "_" + version.dump() + ".json";
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    // Parsed into stand-in record types, so the game's own tables stay as the other tests left them.
    DataBase::Parse<Row<7>>(frameworktest::ReadFile(root + "Locale_1.json"));
    DataBase::Parse<Row<8>>(frameworktest::ReadFile(root + "RemoteConfig_1.json"));
    EXPECT_EQ(log.lines.size(), 0u);  // no duplicates, no broken file
    using Moravel::Statics::LocaleKey;
    for (const char* key :
         {LocaleKey::TITLE_BTN_CUP, LocaleKey::TITLE_BTN_BALL, LocaleKey::NEWSKIN_BTN_CLAIM,
          LocaleKey::NEWSKIN_BTN_LOSE_IT, LocaleKey::NEWSKIN_BTN_NEXT, LocaleKey::NEWSKIN_TITLE,
          LocaleKey::NEWSKIN_TITLE_UNLOCK, LocaleKey::NEWSKIN_TITLE_REWARD, LocaleKey::SKINSHOP_BTN_UNLOCK}) {
        EXPECT_NE(DataBase::Get<Row<7>>(key), nullptr) << key;
    }
    const auto locale = engine::JsonParser::ParseFile(root + "Locale_1.json");
    for (std::size_t i = 1; i < locale.value.size(); ++i)
        EXPECT_FALSE(locale.value[i]["en"].get<std::string>().empty());
    EXPECT_NE(DataBase::Get<Row<8>>(Moravel::Statics::RemoteConfig::RANDOM_UNLOCK_COST), nullptr);
    const auto remote = engine::JsonParser::ParseFile(root + "RemoteConfig_1.json");
    for (const auto& row : remote.value) {
        if (row["key"] == Moravel::Statics::RemoteConfig::RANDOM_UNLOCK_COST) {
            EXPECT_GT(Moravel::Util::ExtensionMethod::IntValue(row["value"].get<std::string>()), 0);
        }
    }
}

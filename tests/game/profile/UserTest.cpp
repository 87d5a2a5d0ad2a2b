/*
 * Checks how the player's record is kept: it is loaded from one file in the data folder, changed
 * through static setters, and written back as Base64 over UTF-16 text. The record is static and
 * outlives a single test, so the fixture unloads it before and after each one and gives each its
 * own folder and log. Tests usually put a file in place, call Init, and compare the accessors, the
 * stored text and the logged errors. Unload followed by Init stands for a restart of the game.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <regex>

#include "engine/sdk/AnalyticsSinks.h"
#include "game/framework/core/Analytics.h"
#include "game/framework/core/ExtensionMethod.h"
#include "game/metagame/profile/FileSaveUtil.h"
#include "game/metagame/profile/User.h"
#include "tests/game/framework/FrameworkTestSupport.h"

using Moravel::Core::FileSaveUtil;
using Moravel::Core::User;
using Moravel::Core::UserData;

namespace {

// Written out as a literal rather than built with the game's encoder, so a change to the way names
// are encoded fails here. Such a change would leave existing profiles under a name that is no
// longer looked up.
constexpr const char* kProfileName = "VQBzAGUAcgBEAGEAdABhAA==";

// An independent reading of the stored form (Base64, then UTF-16 little-endian units), written
// without the game's codecs so a fault shared by encoder and decoder cannot hide.
std::u16string DecodeStoredForm(const std::string& base64) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : base64) {
        // Padding marks the end of the data; any bits still in the buffer are filler.
        if (c == '=') break;
        const auto v = alphabet.find(c);
        if (v == std::string::npos) continue;
        // Each character adds six bits and a byte leaves as soon as eight are there. For "QQA=", Q
        // is 16 and A is 0: after two characters 12 bits are held and the top eight give 0x41, and
        // after the third the next eight give 0x00. Those two bytes are the UTF-16 unit for "A".
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // The buffer is never cleared, so the mask is needed to cut off bits that belong to
            // bytes already taken.
            bytes += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    std::u16string units;
    // Stops before a lone last byte, which cannot form a unit.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Without the casts to unsigned char, a byte of 0x80 or more could be negative and its
        // sign bits would spoil the other half of the unit.
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return units;
}

// ASCII-only view of decoded units (non-ASCII units become '?').
std::string Ascii(const std::u16string& units) {
    std::string out;
    // Gives one character per unit, so positions and lengths match those of the decoded text.
    for (const char16_t u : units) out += u < 0x80 ? static_cast<char>(u) : '?';
    return out;
}

// The units with the value of "updateTime" cut out, to compare two files written at different times.
std::u16string WithoutUpdateTime(std::u16string units) {
    const std::u16string tag = u"\"updateTime\":\"";
    const auto start = units.find(tag);
    if (start == std::u16string::npos) return units;
    const auto valueStart = start + tag.size();
    const auto end = units.find(u'"', valueStart);
    // Only the value goes; the member's name and both quotes stay, so a file that lacks the member
    // still compares as different. The times hold no quote, so the next one ends the value.
    return units.erase(valueStart, end - valueStart);
}

class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A record still loaded from an earlier test would make Init return without reading this
        // test's folder.
        User::Unload();
        // Analytics go to memory during the test; TearDown puts the desktop file sinks back for
        // whatever runs next.
        engine::AnalyticsSinks::Use(recorder);
    }
    void TearDown() override {
        User::Unload();
        engine::AnalyticsSinks::UseDesktopFiles();
    }
    std::string ProfilePath() const { return folder.File(kProfileName); }
    std::string Stored() const { return frameworktest::ReadFile(ProfilePath()); }
    void Store(const std::string& content) const { frameworktest::WriteFile(ProfilePath(), content); }
    void StoreJson(const std::string& json) const { Store(Moravel::Core::ExtensionMethod::EncodeToBase64(json)); }
    static std::string Fixture() {
        return frameworktest::ReadFile(std::string(PEGFALL_TEST_FIXTURES) + "/framework/profile_python.txt");
    }

    // The fixture's members are destroyed after TearDown, so the last Unload still runs with the
    // folder and the log capture in place.
    frameworktest::TempDataFolder folder;
    frameworktest::LogCapture log;
    std::shared_ptr<engine::AnalyticsRecorder> recorder = std::make_shared<engine::AnalyticsRecorder>();
};

}  // namespace

TEST_F(UserTest, FirstStartWritesTheDefaultRecordUnderTheEncodedName) {
    EXPECT_FALSE(User::IsInitialize());
    User::Init();
    ASSERT_TRUE(User::IsInitialize());
    EXPECT_EQ(User::Coin(), 0);
    EXPECT_EQ(User::Skin(), -1);
    EXPECT_EQ(User::Item(), -1);
    EXPECT_EQ(User::Color(), -1);
    EXPECT_EQ(User::Stage(), 1);
    EXPECT_EQ(User::Country(), "US");
    EXPECT_EQ(User::NickName(), "");
    EXPECT_FALSE(User::IsRewardShown());
    // 101 entries cover the skin ids 0 to 100.
    EXPECT_EQ(User::Data()->skin_piece_cnt.size(), 101u);
    EXPECT_EQ(User::Data()->skin_unlock.size(), 101u);
    EXPECT_EQ(User::Data()->skin_find.size(), 101u);
    EXPECT_FALSE(User::IsDirty());
    // The folder lists nothing but the profile, so saving leaves no helper file behind.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{kProfileName});

    const std::string stored = Stored();
    // The stored text is printable ASCII without spaces or line breaks.
    EXPECT_TRUE(std::all_of(stored.begin(), stored.end(), [](char c) { return c > 32 && c < 127; }));
    const std::string json = Ascii(DecodeStoredForm(stored));
    const std::string zeros = [] {
        std::string s;
        // The comma goes before each entry but the first, giving 101 values and 100 commas.
        for (int i = 0; i < 101; ++i) s += i ? ",0" : "0";
        return s;
    }();
    const std::string falses = [] {
        std::string s;
        for (int i = 0; i < 101; ++i) s += i ? ",false" : "false";
        return s;
    }();
    // regex_match has to fit the whole text, so an added, missing or reordered member fails, as
    // does any space between members. Only the two times may vary, and only within the
    // month/day/year and 12-hour form.
    const std::regex form(
        "\\{\"color\":-1,\"skin\":-1,\"item\":-1,\"coin\":0,\"key\":0,\"stage\":1,\"adimpressionCount\":0,"
        "\"nick_name\":\"\",\"country\":\"US\","
        "\"createTime\":\"(\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}:\\d{2} [AP]M)\","
        "\"updateTime\":\"(\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}:\\d{2} [AP]M)\","
        "\"skin_piece_cnt\":\\[" +
        zeros + "\\],\"skin_unlock\":\\[" + falses + "\\],\"skin_find\":\\[" + falses +
        "\\],\"is_country_unlocked\":false,\"is_reward_shown\":false\\}");
    EXPECT_TRUE(std::regex_match(json, form)) << json.substr(0, 300);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST(UserDataTime, FormatsLikeTheUsCulture) {
    // Month, day and hour carry no leading zero. On the 12-hour clock, hour 0 is 12 AM, hour 12 is
    // 12 PM, and 15 becomes 3 PM.
    const struct {
        int mon, day, year, hour, min, sec;
        const char* text;
    } cases[] = {{12, 20, 2026, 15, 23, 27, "12/20/2026 3:23:27 PM"},
                 {1, 2, 2025, 0, 5, 7, "1/2/2025 12:05:07 AM"},
                 {7, 4, 2024, 12, 0, 0, "7/4/2024 12:00:00 PM"},
                 {3, 9, 2023, 11, 59, 59, "3/9/2023 11:59:59 AM"}};
    for (const auto& c : cases) {
        std::tm t{};
        // std::tm counts months from 0 and years from 1900, so 12/20/2026 is stored as month 11
        // and year 126.
        t.tm_mon = c.mon - 1;
        t.tm_mday = c.day;
        t.tm_year = c.year - 1900;
        t.tm_hour = c.hour;
        t.tm_min = c.min;
        t.tm_sec = c.sec;
        EXPECT_EQ(UserData::FormatTime(t), c.text);
    }
}

TEST_F(UserTest, ProfileMadeOutsideLoadsAndIsWrittenBackInTheSameForm) {
    const std::string fixture = Fixture();
    // An empty file would start a default record, and the checks below would then fail without
    // pointing to the fixture.
    ASSERT_FALSE(fixture.empty());
    Store(fixture);
    User::Init();
    EXPECT_EQ(User::Color(), 3);
    EXPECT_EQ(User::Skin(), 5);
    EXPECT_EQ(User::Item(), 12);
    EXPECT_EQ(User::Coin(), 1234);
    EXPECT_EQ(User::Key(), 2);
    EXPECT_EQ(User::Stage(), 7);
    EXPECT_EQ(User::AdImpressionCount(), 9);
    // Hangul takes one UTF-16 unit per syllable here, while the last character, four bytes in
    // UTF-8, takes a surrogate pair, so both paths of the conversion are used.
    EXPECT_EQ(User::NickName(), "플레이어\xF0\x9F\x8E\xAF");
    EXPECT_EQ(User::Country(), "KR");
    EXPECT_EQ(User::Data()->createTime, "1/2/2025 9:05:07 AM");
    EXPECT_EQ(User::Data()->updateTime, "12/20/2026 3:23:27 PM");
    EXPECT_EQ(User::GetSkinCnt(3), 60);
    EXPECT_EQ(User::GetSkinCnt(100), 100);
    EXPECT_TRUE(User::IsSkinUnlocked(0));
    EXPECT_TRUE(User::IsSkinUnlocked(12));
    EXPECT_FALSE(User::IsSkinUnlocked(6));
    EXPECT_TRUE(User::IsCountryUnlocked());
    EXPECT_FALSE(User::IsRewardShown());
    EXPECT_EQ(Stored(), fixture);  // loading writes nothing

    User::SetCoin(User::Coin());  // same value, still a change to write
    User::Save();
    const std::u16string written = DecodeStoredForm(Stored());
    EXPECT_NE(written, DecodeStoredForm(fixture));  // updateTime moved on
    // Comparing the decoded text, and not just the values, also holds the member order and the way
    // numbers are written to the form of the outside file.
    EXPECT_EQ(WithoutUpdateTime(written), WithoutUpdateTime(DecodeStoredForm(fixture)));
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(UserTest, InitTwiceReadsTheFileOnce) {
    User::Init();
    Store(Fixture());  // another writer changes the file after the first read
    User::Init();
    // 0 comes from the default record of the first Init; the file now holds 1234 coins, so a
    // second read would show.
    EXPECT_EQ(User::Coin(), 0);
    User::Unload();  // a restart reads it again
    User::Init();
    EXPECT_EQ(User::Coin(), 1234);
}

TEST_F(UserTest, SaveWritesOnlyWhenSomethingChanged) {
    Store(Fixture());
    User::Init();
    User::Save();
    EXPECT_EQ(Stored(), Fixture());  // clean: nothing written
    User::SetSkin(User::Skin());     // every setter marks the record changed
    EXPECT_TRUE(User::IsDirty());
    User::Save();
    EXPECT_FALSE(User::IsDirty());
    EXPECT_NE(Stored(), Fixture());
    // Any write would replace this text, so finding it unchanged proves that Save left the file
    // alone.
    Store("marker");
    User::Save();
    EXPECT_EQ(Stored(), "marker");  // clean again: no second write
    // Lambdas without captures convert to plain function pointers, so each setter fits in one
    // table row. A new setter needs a row here to have its dirty mark checked.
    const struct {
        void (*change)();
    } setters[] = {{[] { User::SetKey(1); }},
                   {[] { User::SetStage(2); }},
                   {[] { User::SetNickName("n"); }},
                   {[] { User::SetCountry("FR"); }},
                   {[] { User::SetItem(4); }},
                   {[] { User::SetIsCountryUnlocked(false); }},
                   {[] { User::SetColor(2); }},
                   {[] { User::SetAdImpressionCount(1); }},
                   {[] { User::SetIsRewardShown(true); }},
                   {[] { User::IncreaseSkinCnt(1, 0); }},
                   {[] { User::SetSkinFound(1); }},
                   {[] { User::SetSkinUnlocked(1); }},
                   {[] { User::SetSkinUnlockedAll(); }}};
    for (const auto& s : setters) {
        // Clears the mark left by the setter before, so each row has to set it by itself.
        User::Save();
        ASSERT_FALSE(User::IsDirty());
        s.change();
        EXPECT_TRUE(User::IsDirty());
    }
}

TEST_F(UserTest, CoinIsNeverNegativeAndAlwaysRefreshesTheHud) {
    User::Init();
    int refreshes = 0;
    // The callback is static but refers to a local variable, so it has to be cleared before the
    // test returns; the nullptr below does that.
    User::RefreshCoinHud = [&refreshes] { ++refreshes; };
    User::SetCoin(-5);
    // The value is raised to 0, which it already was, and the HUD is still told.
    EXPECT_EQ(User::Coin(), 0);
    EXPECT_EQ(refreshes, 1);
    User::SetCoin(0);
    EXPECT_EQ(refreshes, 2);  // also when the value did not change
    User::SetCoin(250);
    EXPECT_EQ(User::Coin(), 250);
    User::SetKey(-3);
    EXPECT_EQ(User::Key(), 0);
    EXPECT_EQ(refreshes, 3);  // the key has no callback
    User::RefreshCoinHud = nullptr;
    User::SetCoin(1);  // no callback set: fine
    EXPECT_EQ(User::Coin(), 1);
}

TEST_F(UserTest, SkinArraysGrowOnWriteOnly) {
    User::Init();
    User::IncreaseSkinCnt(150, 5);
    // This refers to the vector itself, not to its elements, so it stays usable while the array
    // grows. After the Unload further down, the checks ask for the record again.
    const auto& counts = User::Data()->skin_piece_cnt;
    // Writing id 150 grows the array to 151 entries, id plus one, and fills 101 to 149 with 0.
    ASSERT_EQ(counts.size(), 151u);
    for (std::size_t i = 101; i < 150; ++i) EXPECT_EQ(counts[i], 0);
    EXPECT_EQ(counts[150], 5);
    // Reading past the end gives 0 and must leave the size as it is.
    EXPECT_EQ(User::GetSkinCnt(200), 0);
    EXPECT_EQ(User::Data()->skin_piece_cnt.size(), 151u);
    User::IncreaseSkinCnt(3, 60);
    User::IncreaseSkinCnt(3, 60);
    EXPECT_EQ(User::GetSkinCnt(3), 120);  // no upper clamp

    // Unlocks the entries the array already has. The three arrays keep separate lengths: this one
    // still ends at 100 although the counts now reach 150.
    User::SetSkinUnlockedAll();
    EXPECT_TRUE(User::IsSkinUnlocked(100));
    EXPECT_FALSE(User::IsSkinUnlocked(101));
    EXPECT_EQ(User::Data()->skin_unlock.size(), 101u);
    User::SetSkinUnlocked(105);
    ASSERT_EQ(User::Data()->skin_unlock.size(), 106u);
    // The entries added between the old end and id 105 stay locked.
    EXPECT_FALSE(User::IsSkinUnlocked(103));
    EXPECT_TRUE(User::IsSkinUnlocked(105));
    User::SetSkinFound(101);
    EXPECT_EQ(User::Data()->skin_find.size(), 102u);
    EXPECT_TRUE(User::IsSkinFound(101));
    EXPECT_FALSE(User::IsSkinFound(0));

    User::Save();
    User::Unload();
    User::Init();  // the grown arrays are stored whole
    EXPECT_EQ(User::Data()->skin_piece_cnt.size(), 151u);
    EXPECT_EQ(User::GetSkinCnt(150), 5);
    EXPECT_TRUE(User::IsSkinUnlocked(105));

    User::SetSkinUnlocked(-1);  // outside the data model: refused, logged
    EXPECT_TRUE(log.Has(engine::LogType::Error, "-1"));
    EXPECT_FALSE(User::IsSkinUnlocked(-1));
}

TEST_F(UserTest, MissingMembersKeepTheirDefaults) {
    // The file holds only two members, and its unlock array has one entry where a new record has
    // 101.
    StoreJson(R"({"coin":50,"skin_unlock":[true]})");
    User::Init();
    EXPECT_EQ(User::Coin(), 50);
    EXPECT_EQ(User::Country(), "US");
    EXPECT_EQ(User::Stage(), 1);
    EXPECT_EQ(User::Skin(), -1);
    EXPECT_EQ(User::Data()->skin_piece_cnt.size(), 101u);
    EXPECT_FALSE(User::Data()->createTime.empty());
    EXPECT_TRUE(User::IsSkinUnlocked(0));
    EXPECT_FALSE(User::IsSkinUnlocked(50));  // a short array reads false past its end
    User::SetSkinUnlocked(3);
    // Growth goes just as far as the id needs, 3 + 1 = 4, and does not refill the array to its
    // usual 101.
    EXPECT_EQ(User::Data()->skin_unlock.size(), 4u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(UserTest, UnusableFileIsKeptAsideAndADefaultRecordStarts) {
    // The entries fail at successive stages: the Base64, the UTF-16 units, the JSON syntax, the
    // type of the whole value, the type of a member, the type of one array element, and a number
    // too large for a double.
    const std::string bad[] = {
        "not base64 at all!",
        "QQ==",  // one byte: not UTF-16
        "ANg=",  // an unpaired surrogate
        Moravel::Core::ExtensionMethod::EncodeToBase64("not json"),
        Moravel::Core::ExtensionMethod::EncodeToBase64("[1,2]"),
        Moravel::Core::ExtensionMethod::EncodeToBase64(R"({"coin":"many"})"),
        Moravel::Core::ExtensionMethod::EncodeToBase64(R"({"skin_find":[true,1]})"),
        Moravel::Core::ExtensionMethod::EncodeToBase64(R"({"coin":1e400})"),
    };
    for (const std::string& content : bad) {
        // A new folder for each case keeps the number in the name of the set-aside copy at 1, and
        // a new capture lets the error count start from 0.
        frameworktest::TempDataFolder fresh;
        frameworktest::LogCapture capture;
        User::Unload();
        frameworktest::WriteFile(fresh.File(kProfileName), content);
        User::Init();
        EXPECT_EQ(User::Coin(), 0) << content;
        EXPECT_EQ(capture.Count(engine::LogType::Error), 1) << content;
        EXPECT_EQ(frameworktest::ReadFile(fresh.File(std::string(kProfileName) + ".corrupt-1")), content);
        // A fresh default record replaced it at once.
        EXPECT_EQ(Ascii(DecodeStoredForm(frameworktest::ReadFile(fresh.File(kProfileName)))).substr(0, 20),
                  "{\"color\":-1,\"skin\":-");
        // Drops the record while this case's folder still exists; it is removed at the end of the
        // pass.
        User::Unload();
    }
    // The folders made in the loop moved the data path away, so it is pointed back at the
    // fixture's own folder.
    engine::Application::SetPersistentDataPath(folder.path);
}

TEST_F(UserTest, EmptyFileStartsOverWithoutComplaint) {
    Store("");
    User::Init();
    EXPECT_EQ(User::Coin(), 0);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    // Unlike an unusable file, an empty one is not set aside: there is no second name in the
    // folder, only the profile written anew.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{kProfileName});
    EXPECT_FALSE(Stored().empty());
}

TEST_F(UserTest, UseBeforeInitLoadsWithAnError) {
    Store(Fixture());
    // No Init came before this. The accessor loads the profile by itself, returns the stored
    // value, and logs an error that names the accessor.
    EXPECT_EQ(User::Coin(), 1234);
    EXPECT_TRUE(User::IsInitialize());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[Moravel.Core.User.Coin]"));
}

TEST_F(UserTest, AdImpressionsFromAnalyticsCountOnTheProfile) {
    User::Init();
    Moravel::Core::Analytics::HandleInterstitialOpened("levelend");
    Moravel::Core::Analytics::HandleUserEarnedReward("levelend");
    // An opened interstitial and an earned reward each add one.
    EXPECT_EQ(User::AdImpressionCount(), 2);
    EXPECT_TRUE(User::IsDirty());
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

// In the Load calls the first flag says whether the file name is encoded and the second whether
// the contents are. An empty name is an error for both Save and Load, while empty contents are
// written with just a warning.
TEST_F(UserTest, FileSaveUtilNamesContentsAndErrors) {
    EXPECT_TRUE(FileSaveUtil::Save("plain", "", false, false));
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "[Moravel.Core.FileSaveUtil.Save] 저장할 정보가 비어있습니다."));
    EXPECT_EQ(frameworktest::ReadFile(folder.File("plain")), "");
    EXPECT_FALSE(FileSaveUtil::Save("", "data", true, true));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[Moravel.Core.FileSaveUtil.Save] 파일명이 비어있습니다."));
    EXPECT_EQ(FileSaveUtil::Load("", false, false), "");
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[Moravel.Core.FileSaveUtil.Load] 파일명이 비어있습니다."));
    EXPECT_EQ(FileSaveUtil::Load("missing", true, true), "");

    ASSERT_TRUE(FileSaveUtil::Save("level", "A", true, true));
    EXPECT_EQ(frameworktest::ReadFile(folder.File("bABlAHYAZQBsAA==")), "QQA=");
    EXPECT_EQ(FileSaveUtil::Load("level", true, true), "A");
    // Reading the encoded name with both flags off shows what is really on disk, "QQA=" for "A".
    EXPECT_EQ(FileSaveUtil::Load("bABlAHYAZQBsAA==", false, false), "QQA=");
    EXPECT_EQ(FileSaveUtil::PathOf("level", true), folder.File("bABlAHYAZQBsAA=="));

    frameworktest::WriteFile(folder.File("broken"), "###");
    // The log already holds errors from the calls above, so only the increase is checked.
    const int errors = log.Count(engine::LogType::Error);
    EXPECT_EQ(FileSaveUtil::Load("broken", false, true), "");
    EXPECT_EQ(log.Count(engine::LogType::Error), errors + 1);
    // Load returns an empty string for a missing file and for a broken one alike; TryLoad tells
    // them apart through exists and ok, and gives the reason in error.
    const auto r = FileSaveUtil::TryLoad("broken", false, true);
    EXPECT_TRUE(r.exists);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("invalid Base64"), std::string::npos);
}

TEST_F(UserTest, AProfileThatCannotBeReadIsNeverWrittenOver) {
    // A folder in the profile's place: it exists and cannot be read, which is not a first start.
    std::filesystem::create_directory(ProfilePath());
    // The file inside makes the folder non-empty, so an ordinary remove or rename cannot put a new
    // profile in its place, and its text shows whether anything was touched.
    frameworktest::WriteFile(ProfilePath() + "/inside", "the player's");
    User::Init();
    EXPECT_EQ(User::Coin(), 0);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "cannot read"));
    User::SetCoin(10);
    // Save refuses because the load failed, and the record stays marked as changed, so the coins
    // set above are not taken for stored.
    EXPECT_FALSE(User::Save());
    EXPECT_NE(User::LastSaveError().find("cannot read"), std::string::npos) << User::LastSaveError();
    EXPECT_TRUE(User::IsDirty());
    EXPECT_TRUE(std::filesystem::is_directory(ProfilePath()));
    EXPECT_EQ(frameworktest::ReadFile(ProfilePath() + "/inside"), "the player's");
    // The folder is not set aside either, as an unusable file would be.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{kProfileName});
}

TEST_F(UserTest, TextsThatAreNotUtf8AreSavedReplacedNotThrown) {
    User::Init();
    // The bytes 0xFF and 0xFE never occur in UTF-8. Each is replaced on saving by U+FFFD, the
    // three bytes EF BF BD, so two of them come back.
    User::SetNickName("bad \xff\xfe name");
    bool saved = false;
    ASSERT_NO_THROW(saved = User::Save());
    EXPECT_TRUE(saved);
    User::Unload();
    User::Init();
    EXPECT_EQ(User::NickName(), "bad \xef\xbf\xbd\xef\xbf\xbd name");
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(UserTest, SkinCountsStopAtTheEndsOfTheirRange) {
    User::Init();
    User::IncreaseSkinCnt(4, std::numeric_limits<int>::max());
    // Adding 5 to the largest int would overflow, which is undefined for signed numbers; the count
    // stays at the limit instead, and likewise at the lower end.
    User::IncreaseSkinCnt(4, 5);
    EXPECT_EQ(User::GetSkinCnt(4), std::numeric_limits<int>::max());
    User::IncreaseSkinCnt(5, std::numeric_limits<int>::min());
    User::IncreaseSkinCnt(5, -1);
    EXPECT_EQ(User::GetSkinCnt(5), std::numeric_limits<int>::min());
}

TEST_F(UserTest, SkinIdsBeyondTheBoundAreRefusedWithoutGrowingTheArrays) {
    User::Init();
    const int bound = User::MaxSkinId();
    EXPECT_GE(bound, User::kSkinIdCeiling);
    // The bound itself is still a valid id, and the array then holds bound + 1 entries.
    User::IncreaseSkinCnt(bound, 1);
    EXPECT_EQ(User::Data()->skin_piece_cnt.size(), static_cast<std::size_t>(bound) + 1);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    // The first id is just past the bound. The second is the largest int, for which even computing
    // a size of id + 1 in int would overflow.
    for (const int id : {bound + 1, std::numeric_limits<int>::max()}) {
        User::IncreaseSkinCnt(id, 1);
        User::SetSkinUnlocked(id);
        User::SetSkinFound(id);
    }
    EXPECT_EQ(User::Data()->skin_piece_cnt.size(), static_cast<std::size_t>(bound) + 1);
    EXPECT_EQ(User::Data()->skin_unlock.size(), 101u);
    EXPECT_EQ(User::Data()->skin_find.size(), 101u);
    // Two ids with three calls each give six errors: each refused write is logged once.
    EXPECT_EQ(log.Count(engine::LogType::Error), 6);
    // Reading such an id just gives false; the count above covers only the writes.
    EXPECT_FALSE(User::IsSkinUnlocked(std::numeric_limits<int>::max()));
}

/*
 * Checks what the game's analytics calls send to Firebase and GameAnalytics, down to the order,
 * type and value of the parameters. Most tests swap the real sinks for an in-memory recorder and
 * the clock for a time they set, call the static Analytics functions and read the recorded calls
 * back. Analytics and its sinks are shared by the whole process, so the fixture resets them before
 * and after each of its tests. Setup calls can be recorded too, which is why many tests clear the
 * recorder before the events they check. Two tests do without the fixture: one reads the JSON
 * lines written to disk, the other loads the Adjust tokens.
 */
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "engine/sdk/AnalyticsFileSink.h"
#include "engine/sdk/AnalyticsSinks.h"
#include "engine/storage/Resources.h"
#include "game/framework/core/AdjustEvents.h"
#include "game/framework/core/Analytics.h"
#include "game/framework/core/AnalyticsString.h"

using Moravel::Core::Analytics;
using Moravel::Core::AnalyticsString;

namespace {

// "name:type:value" per parameter, in order, so a whole list reads as one expectation.
std::vector<std::string> Params(const engine::AnalyticsCall& call) {
    std::vector<std::string> out;
    for (const auto& p : call.parameters) {
        const engine::Json v = p.ToJson()["value"];
        // Strings are taken raw because dump() would put quotes around them. Numbers go through
        // dump(), which keeps the types apart: a long 300 reads "300", a double reads "300.0".
        out.push_back(p.name + ":" + p.TypeName() + ":" + (v.is_string() ? v.get<std::string>() : v.dump()));
    }
    return out;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AnalyticsSinks::Use(recorder);
        Analytics::SetClock([this] { return now; });
        Analytics::Reset();
        // The impression test depends on starting with no counter, since its first step expects an
        // error to be logged.
        Analytics::SetAdImpressionCounter(nullptr);
    }
    void TearDown() override {
        Analytics::Reset();
        // The clock lambda captures this fixture, so it must be taken out before the fixture is
        // destroyed; a later event would otherwise read a dead object.
        Analytics::SetClock(nullptr);
        engine::AnalyticsSinks::UseDesktopFiles();
    }
    // Returns a copy of what is recorded so far, so it has to be fetched after the last event a
    // test wants to see.
    std::vector<engine::AnalyticsCall> Firebase() const { return recorder->Of("firebase"); }
    std::vector<engine::AnalyticsCall> GA() const { return recorder->Of("gameanalytics"); }

    // Lives as long as the fixture, so the folder still exists when TearDown switches back to the
    // sinks that write files.
    frameworktest::TempDataFolder folder;
    std::shared_ptr<engine::AnalyticsRecorder> recorder = std::make_shared<engine::AnalyticsRecorder>();
    // Stands still unless a test adds to it, which makes measured play times exact.
    std::chrono::system_clock::time_point now{std::chrono::seconds(1'700'000'000)};
};

}  // namespace

TEST_F(AnalyticsTest, LevelStartSendsPaddedLevelAndUserPropertiesOnly) {
    Analytics::SetUserProperty("ab_group", "B");
    Analytics::RegistParamAction("extra", [] { return std::string("x"); });  // not on level events
    // SetUserProperty is itself recorded as a Firebase call; without this, fb[0] would be that
    // call and not level_start.
    recorder->Clear();
    // The -1 stands for no second number, so item_name is left out. The next call passes 3 and
    // gets item_name "003" between the level and the user property.
    Analytics::Event_Start(Analytics::PROGRESSION_EVENT, 7, -1);
    Analytics::Event_Start("level", 8, 3);
    const auto fb = Firebase();
    ASSERT_EQ(fb.size(), 2u);
    EXPECT_EQ(fb[0].call, "LogEvent");
    EXPECT_EQ(fb[0].event, "level_start");
    EXPECT_EQ(Params(fb[0]), (std::vector<std::string>{"level_name:string:007", "ab_group:string:B"}));
    EXPECT_EQ(Params(fb[1]),
              (std::vector<std::string>{"level_name:string:008", "item_name:string:003", "ab_group:string:B"}));
    const auto ga = GA();
    ASSERT_EQ(ga.size(), 2u);
    EXPECT_EQ(ga[0].call, "NewProgressionEvent");
    // GameAnalytics gets the level unpadded inside the event name, while Firebase gets "007" as a
    // parameter.
    EXPECT_EQ(ga[0].event, "level_7");
    EXPECT_EQ(Params(ga[0]), std::vector<std::string>{"progressionStatus:string:Start"});
}

TEST_F(AnalyticsTest, LevelCompleteWithGivenPlayTime) {
    // A play time other than zero is sent as given, with no Event_Start needed. The closing 0
    // leaves out the fail parameter, and the 1 before the time appears as success in Firebase and
    // as score in GameAnalytics.
    Analytics::Event_Complete("level", 12, 1, 35.5f, 0);
    const auto fb = Firebase();
    ASSERT_EQ(fb.size(), 1u);  // no tutorial_complete after level 12
    EXPECT_EQ(fb[0].event, "level_end");
    EXPECT_EQ(Params(fb[0]),
              (std::vector<std::string>{"level_name:string:012", "success:string:1", "timespent:double:35.5"}));
    const auto ga = GA();
    ASSERT_EQ(ga.size(), 1u);
    EXPECT_EQ(ga[0].event, "level_12");
    EXPECT_EQ(Params(ga[0]), (std::vector<std::string>{"progressionStatus:string:Complete", "score:long:1"}));
}

TEST_F(AnalyticsTest, FirstLevelCompleteMeasuresPlayTimeAndSendsTutorialComplete) {
    Analytics::Event_Start("level", 1);
    // 42250 ms is 42.25 s, which a double holds exactly, so the text comparison below needs no
    // tolerance.
    now += std::chrono::milliseconds(42'250);
    recorder->Clear();
    // A play time of 0 asks for the time since Event_Start to be measured, here 42.25 s. The last
    // argument, 2, is now sent as fail.
    Analytics::Event_Complete("level", 1, 1, 0.0f, 2);
    const auto fb = Firebase();
    ASSERT_EQ(fb.size(), 2u);
    EXPECT_EQ(fb[0].event, "level_end");
    EXPECT_EQ(Params(fb[0]), (std::vector<std::string>{"level_name:string:001", "success:string:1",
                                                       "timespent:double:42.25", "fail:string:2"}));
    EXPECT_EQ(fb[1].event, "tutorial_complete");
    EXPECT_TRUE(fb[1].parameters.empty());
    Analytics::Event_Fail("level", 4, 2);
    EXPECT_EQ(Params(GA().back()), (std::vector<std::string>{"progressionStatus:string:Fail", "score:long:2"}));
    EXPECT_EQ(GA().back().event, "level_4");
}

TEST_F(AnalyticsTest, CoinEventsCarryCurrencyTwiceAndAnIntegerValue) {
    Analytics::RegistParamAction("session", [] { return std::string("s1"); });
    Analytics::SetUserProperty("ab_group", "A");
    recorder->Clear();
    // The amount is positive for spending as well; the direction is carried by the event name in
    // Firebase and by flowType, Sink or Source, in GameAnalytics.
    Analytics::Event_UseCoin(AnalyticsString::COIN, 300, AnalyticsString::ToString(AnalyticsString::ItemType::buy),
                             AnalyticsString::ToString(AnalyticsString::ItemID::RandomUnlock));
    Analytics::Event_GetCoin("coin", 3, "reward", "LevelEnd");
    const auto fb = Firebase();
    ASSERT_EQ(fb.size(), 2u);
    EXPECT_EQ(fb[0].event, "spend_virtual_currency");
    // Unlike level events, coin events also carry the registered parameters, and these come before
    // the user properties.
    EXPECT_EQ(Params(fb[0]), (std::vector<std::string>{"placement:string:RandomUnlock",
                                                       "Virtual_currency_name:string:coin", "item_name:string:coin",
                                                       "value:long:300", "session:string:s1", "ab_group:string:A"}));
    EXPECT_EQ(fb[1].event, "earn_virtual_currency");
    EXPECT_EQ(Params(fb[1])[0], "placement:string:LevelEnd");
    const auto ga = GA();
    ASSERT_EQ(ga.size(), 2u);
    EXPECT_EQ(ga[0].call, "NewResourceEvent");
    EXPECT_EQ(ga[0].event, "coin");
    // The same 300 is a long in Firebase but a double here, hence "300.0".
    EXPECT_EQ(Params(ga[0]), (std::vector<std::string>{"flowType:string:Sink", "amount:double:300.0",
                                                       "itemType:string:buy", "itemId:string:RandomUnlock"}));
    EXPECT_EQ(Params(ga[1])[0], "flowType:string:Source");
}

TEST_F(AnalyticsTest, TailHasAdditionalParametersThenUserPropertiesEachOnce) {
    int evaluations = 0;
    // Each run returns the next number, so the value of n in an event shows which evaluation it
    // came from.
    Analytics::RegistParamAction("n", [&evaluations] { return std::to_string(++evaluations); });
    // A null action does not drop the parameter: it is sent with an empty value.
    Analytics::RegistParamAction("none", nullptr);
    Analytics::SetUserProperty("tier", "gold");
    Analytics::SetUserProperty("country", "KR");
    Analytics::SetUserProperty("tier", "silver");  // replaced in place
    const auto props = recorder->Find("firebase", "SetUserProperty", "tier");
    // Both settings of tier reach Firebase, although only the newer value is kept for the tail of
    // later events.
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(Params(props[1]), std::vector<std::string>{"value:string:silver"});
    recorder->Clear();
    // The four events with parameters of their own take n from 1 to 4 in turn. "plain" and the
    // shop visit have none, so they get no tail and run no action.
    Analytics::LogFirebase("visit_shop", "placement", "title");
    Analytics::EVENT_AdReward(Analytics::Ad_Action::prompt, std::string("unlock_cool_") + "5", true);
    Analytics::EVENT_AdInterstitial(Analytics::Ad_Action::shown, "levelend");
    Analytics::Event_Upgrade("power", 4);
    Analytics::LogFirebase("plain");
    Analytics::EVENT_VisitShop();
    const auto fb = Firebase();
    ASSERT_EQ(fb.size(), 6u);
    const std::vector<std::string> tail2{"n:string:2", "none:string:", "tier:string:silver", "country:string:KR"};
    EXPECT_EQ(Params(fb[0]), (std::vector<std::string>{"placement:string:title", "n:string:1",
                                                       "none:string:", "tier:string:silver", "country:string:KR"}));
    EXPECT_EQ(fb[1].event, "ad_rewarded");
    // The event's own parameters come first, with the bool sent as a long: true becomes 1.
    EXPECT_EQ(Params(fb[1]),
              (std::vector<std::string>{"placement:string:unlock_cool_5", "action:string:prompt", "is_first:long:1",
                                        "n:string:2", "none:string:", "tier:string:silver", "country:string:KR"}));
    EXPECT_EQ(fb[2].event, "ad_interstitial");
    EXPECT_EQ(Params(fb[2])[1], "action:string:shown");
    EXPECT_EQ(fb[3].event, "skill_upgrade");
    EXPECT_EQ(Params(fb[3])[1], "skill_level:long:4");
    EXPECT_EQ(fb[4].event, "plain");
    EXPECT_TRUE(fb[4].parameters.empty());
    EXPECT_EQ(fb[5].event, "visit_shop");
    EXPECT_TRUE(fb[5].parameters.empty());
    EXPECT_EQ(evaluations, 4);  // once per event that carries it
}

TEST_F(AnalyticsTest, LoadErrorCodesBecomeNoAdReasons) {
    const struct {
        int code;
        // Codes cannot be mapped as one range: 1023 and 1036 are both InvalidRequest, yet 1024
        // between them is Unknown.
        const char* reason;
    } cases[] = {{508, "InternalError"},   {509, "NoFill"},           {510, "InternalError"},
                 {520, "Offline"},         {524, "UnableToPrecache"}, {526, "UnableToPrecache"},
                 {1022, "InvalidRequest"}, {1023, "InvalidRequest"},  {1036, "InvalidRequest"},
                 {1037, "InvalidRequest"}, {1024, "Unknown"},         {0, "Unknown"}};
    for (const auto& c : cases) {
        recorder->Clear();
        // A failed load of a rewarded or interstitial ad sends nothing by itself. Its code is kept
        // until the show fails and then becomes the reason, while a banner reports at load. That
        // is why five calls give three events.
        Analytics::HandleRewardedAdFailedToLoad(c.code);
        Analytics::HandleRewardedAdFailedToShow("levelend");
        Analytics::HandleInterstitialFailedToLoad(c.code);
        Analytics::HandleInterstitialFailedToShow("levelend");
        Analytics::HandleBannerFailedToLoad(c.code);
        const auto ga = GA();
        ASSERT_EQ(ga.size(), 3u);
        const std::string reason = std::string("noAdReason:string:") + c.reason;
        EXPECT_EQ(Params(ga[0]), (std::vector<std::string>{"adAction:string:FailedShow", "adType:string:RewardedVideo",
                                                           "adSdkName:string:ironsource", reason}))
            << c.code;
        EXPECT_EQ(ga[0].event, "levelend");
        EXPECT_EQ(Params(ga[1])[1], "adType:string:Interstitial");
        EXPECT_EQ(Params(ga[1])[3], reason);
        // A banner failure comes without a placement, so its event name is empty.
        EXPECT_EQ(ga[2].event, "");
        EXPECT_EQ(Params(ga[2])[1], "adType:string:Banner");
        EXPECT_EQ(Params(ga[2])[3], reason);
    }
    EXPECT_EQ(Analytics::latestRewardedVideoError(), 0);
    EXPECT_EQ(Analytics::latestInterstitialError(), 0);
}

TEST_F(AnalyticsTest, RewardedAdTimerSkipsPausedTimeAndImpressionsAreCounted) {
    frameworktest::LogCapture log;
    Analytics::HandleUserEarnedReward("levelend");  // no profile loaded: logged, not counted
    EXPECT_TRUE(log.Has(engine::LogType::Error, "광고 노출"));
    int impressions = 0;
    Analytics::SetAdImpressionCounter([&impressions] { ++impressions; });
    // Drops what the first reward call sent, so that the indices below start at the timer.
    recorder->Clear();
    Analytics::HandleRewardedAdOpening("levelend");
    // The ad timer runs on the recorder's time, not on the fixture's clock. It counts 3.0 s before
    // the pause and 2.5 s after it, skipping the 100 s between; the total of 5.5 s is sent as the
    // whole number 5.
    recorder->AdvanceTime(3.0);
    Analytics::onApplicationPause(true, "levelend");
    recorder->AdvanceTime(100.0);
    Analytics::onApplicationPause(false, "levelend");
    recorder->AdvanceTime(2.5);
    Analytics::HandleUserEarnedReward("levelend");
    Analytics::HandleRewardedAdClosed("levelend");
    Analytics::HandleInterstitialOpened("shop");
    Analytics::HandleInterstitialLeftApplication("shop");
    Analytics::HandleBannerOpened();
    EXPECT_EQ(impressions, 2);
    std::vector<std::string> calls;
    for (const auto& c : GA()) calls.push_back(c.call + " " + c.event);
    // The Show event of a rewarded ad is sent on closing, not on opening, and after StopTimer,
    // since it carries the duration. The last entry ends in a space because a banner event has no
    // name.
    EXPECT_EQ(calls, (std::vector<std::string>{"StartTimer levelend", "PauseTimer levelend", "ResumeTimer levelend",
                                               "NewAdEvent levelend", "StopTimer levelend", "NewAdEvent levelend",
                                               "NewAdEvent shop", "NewAdEvent shop", "NewAdEvent "}));
    const auto ga = GA();
    EXPECT_EQ(Params(ga[3])[0], "adAction:string:RewardReceived");
    EXPECT_EQ(Params(ga[5]), (std::vector<std::string>{"adAction:string:Show", "adType:string:RewardedVideo",
                                                       "adSdkName:string:ironsource", "duration:long:5"}));
    EXPECT_EQ(Params(ga[6])[0], "adAction:string:Show");
    EXPECT_EQ(Params(ga[6])[1], "adType:string:Interstitial");
    EXPECT_EQ(Params(ga[7])[0], "adAction:string:Clicked");
    EXPECT_EQ(Params(ga[8])[1], "adType:string:Banner");
}

TEST_F(AnalyticsTest, OnceOnlyMarkersLiveInTheSettingsStoreAcrossRuns) {
    EXPECT_FALSE(Analytics::IsSendedEvent("first_open"));
    Analytics::SetSendedEvent("first_open");
    EXPECT_TRUE(Analytics::IsSendedEvent("first_open"));
    engine::SettingsStore::Reload();  // a later run
    EXPECT_TRUE(Analytics::IsSendedEvent("first_open"));
    // The event name itself is the settings key, so a marker shares its names with all other
    // settings in the store.
    EXPECT_EQ(engine::SettingsStore::GetInt("first_open"), 1);
    engine::SettingsStore::SetInt("first_visit_shop", 2);
    EXPECT_FALSE(Analytics::IsSendedEvent("first_visit_shop"));  // only 1 marks it
}

TEST_F(AnalyticsTest, NamesAndPadding) {
    // These names go out as event and parameter names, so their spelling matters, including the
    // capital V here.
    EXPECT_STREQ(Analytics::ToString(Analytics::FB_PARAM::Virtual_currency_name), "Virtual_currency_name");
    EXPECT_STREQ(Analytics::ToString(Analytics::FB_PARAM::fail), "fail");
    EXPECT_STREQ(Analytics::ToString(Analytics::FB_EVENT::skill_upgrade), "skill_upgrade");
    EXPECT_STREQ(Analytics::ToString(Analytics::Ad_Action::rewarded), "rewarded");
    EXPECT_STREQ(AnalyticsString::ToString(AnalyticsString::AD_Placement::skinshop), "skinshop");
    EXPECT_STREQ(AnalyticsString::ToString(AnalyticsString::FB_Placement::random_unlock), "random_unlock");
    EXPECT_STREQ(AnalyticsString::ToString(AnalyticsString::ItemID::TreasureShop), "TreasureShop");
    EXPECT_EQ(Analytics::D3(7), "007");
    // Three digits are a minimum, not a limit, so longer numbers stay whole. The minus sign is not
    // counted: -5 becomes "-005", four characters long.
    EXPECT_EQ(Analytics::D3(1234), "1234");
    EXPECT_EQ(Analytics::D3(0), "000");
    EXPECT_EQ(Analytics::D3(-5), "-005");
}

TEST(AnalyticsDesktopFiles, EachCallIsOneJsonLinePerService) {
    // Created before the file sinks are switched on, so that this test's lines land in a folder of
    // its own.
    frameworktest::TempDataFolder folder;
    engine::AnalyticsSinks::UseDesktopFiles();
    Analytics::Reset();
    Analytics::Event_Start("level", 7);
    Analytics::EVENT_VisitShop();
    const auto lines = [](const std::string& path) {
        std::vector<engine::Json> out;
        std::istringstream in(frameworktest::ReadFile(path));
        // Each line is parsed alone, so a record spread over several lines would fail here.
        for (std::string line; std::getline(in, line);) out.push_back(engine::Json::parse(line));
        return out;
    };
    const auto fb = lines(engine::AnalyticsFileSink::FilePath("firebase"));
    ASSERT_EQ(fb.size(), 2u);
    EXPECT_EQ(fb[0]["service"], "firebase");
    EXPECT_EQ(fb[0]["call"], "LogEvent");
    EXPECT_EQ(fb[0]["event"], "level_start");
    EXPECT_EQ(fb[0]["parameters"].dump(), R"([{"name":"level_name","type":"string","value":"007"}])");
    // The closing Z marks the time as UTC in ISO 8601.
    EXPECT_TRUE(fb[0]["time"].get<std::string>().ends_with("Z"));
    EXPECT_EQ(fb[1]["event"], "visit_shop");
    const auto ga = lines(folder.File("analytics_gameanalytics.jsonl"));
    // The shop visit goes to Firebase only, so two events leave two lines there and one here.
    ASSERT_EQ(ga.size(), 1u);
    EXPECT_EQ(ga[0]["event"], "level_7");
    EXPECT_EQ(ga[0]["parameters"][0]["value"], "Start");
}

TEST(AdjustEventsAsset, LoadsTheShippedTokensOnceAndReportsAMissingAsset) {
    frameworktest::LogCapture log;
    engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
    // The tokens stay loaded once read, so anything an earlier test loaded is dropped first;
    // otherwise the asset might not be read from this root at all.
    Moravel::Core::AdjustEvents::Unload();
    const auto& shipped = Moravel::Core::AdjustEvents::singleton();
    // The same address twice shows that the second call returns the object already held.
    EXPECT_EQ(&shipped, &Moravel::Core::AdjustEvents::singleton());
    EXPECT_EQ(Moravel::Core::AdjustEvents::Fields().All().size(), 26u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    frameworktest::TempDataFolder empty;
    engine::Resources::SetRoot(empty.path);
    // Changing the root alone would not be noticed, because singleton() would go on returning the
    // tokens it already holds.
    Moravel::Core::AdjustEvents::Unload();
    // A missing asset still gives a usable object with empty tokens, and the error in the log
    // names the asset.
    EXPECT_EQ(Moravel::Core::AdjustEvents::singleton().first_open, "");
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Moravel/AdjustEvents"));
    // Drops the empty tokens and puts the real root back, so that later tests load the shipped
    // asset again.
    Moravel::Core::AdjustEvents::Unload();
    engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
}

TEST_F(AnalyticsTest, AnActionThatRegistersParametersWhileAnEventIsBuiltIsSafe) {
    // The action adds enough parameters to move the list's storage and replaces itself while it
    // runs; the event being built keeps the list as it was, the next one sees the new entries.
    Analytics::RegistParamAction("grow", [] {
        // The action captures nothing and returns this local string, so it reads nothing of its
        // own closure after replacing itself.
        const std::string before = "first";
        for (int i = 0; i < 64; ++i) Analytics::RegistParamAction("p" + std::to_string(i), [] { return std::string("v"); });
        Analytics::RegistParamAction("grow", [] { return std::string("second"); });
        return before;
    });
    Analytics::RegistParamAction("after", [] { return std::string("a"); });
    recorder->Clear();
    Analytics::EVENT_VisitShop();  // no parameters: actions not run
    Analytics::Event_Upgrade("power", 2);
    Analytics::Event_Upgrade("power", 3);
    const auto fb = Firebase();
    ASSERT_EQ(fb.size(), 3u);
    EXPECT_EQ(Params(fb[1]), (std::vector<std::string>{"skill_name:string:power", "skill_level:long:2",
                                                       "grow:string:first", "after:string:a"}));
    const auto next = Params(fb[2]);
    // Two parameters of the event itself, then grow and after, then the 64 added ones: 68 in all.
    // The replacement for grow adds nothing more, so the list stops growing.
    ASSERT_EQ(next.size(), 2u + 2u + 64u);
    // Registering a name again keeps its place in the list, so grow still comes before after, and
    // the new names follow in the order they were added, ending with p63.
    EXPECT_EQ(next[2], "grow:string:second");
    EXPECT_EQ(next[3], "after:string:a");
    EXPECT_EQ(next.back(), "p63:string:v");
}

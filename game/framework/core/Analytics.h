#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/sdk/AnalyticsCall.h"
#include "engine/sdk/IGameAnalytics.h"

namespace Moravel::Core {

/// The one place the game reports analytics: turns game terms (level, coins, placement) into
/// Firebase Analytics and GameAnalytics calls with fixed names and parameters. The services are
/// the ones installed in engine::AnalyticsSinks. All static, main thread only; every call is
/// fire-and-forget.
///
/// The common tail of a Firebase event with parameters, where an operation says so: the
/// registered additional parameters (RegistParamAction) in registration order, then the user
/// properties (SetUserProperty) in the order first set.
class Analytics {
public:
    /// A parameter value computed anew for every event that carries it.
    using ParamAction = std::function<std::string()>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    /// Firebase parameter names (ToString gives the name exactly).
    enum class FB_PARAM {
        NONE = 0,
        level_name = 1,
        success = 2,
        timespent = 3,
        Virtual_currency_name = 4,
        value = 5,
        item_name = 6,
        is_first = 7,
        placement = 8,
        action = 9,
        ad_format = 10,
        ad_platform = 11,
        ad_source = 12,
        ad_unit_name = 13,
        currency = 14,
        skill_name = 15,
        skill_level = 16,
        best_score = 17,
        fail = 18
    };
    /// Firebase event names.
    enum class FB_EVENT {
        NONE = 0,
        level_end = 1,
        level_start = 2,
        tutorial_complete = 3,
        spend_virtual_currency = 4,
        earn_virtual_currency = 5,
        ad_rewarded = 6,
        ad_interstitial = 7,
        visit_shop = 8,
        ad_impression = 9,
        skill_upgrade = 10
    };
    /// Ad actions, sent by name in the parameter "action".
    enum class Ad_Action { none = 0, prompt = 1, start = 2, shown = 3, dismissed = 4, close = 5, rewarded = 6 };

    /// The progression name the game passes.
    static constexpr const char* PROGRESSION_EVENT = "level";
    /// The ad network named in every GameAnalytics ad event.
    static constexpr const char* SDK_NAME = "ironsource";

    static const char* ToString(FB_PARAM v);
    static const char* ToString(FB_EVENT v);
    static const char* ToString(Ad_Action v);
    /// Decimal padded with zeros to at least three digits (7 -> 007, -5 -> -005, 1234 -> 1234).
    static std::string D3(int v);

    /// Initialises GameAnalytics (called once at start-up).
    static void Init();
    /// Sets the Firebase user property and remembers it for the tail of later events (added,
    /// or replaced in place).
    static void SetUserProperty(const std::string& key, const std::string& value);
    /// Firebase event without parameters.
    static void LogFirebase(const std::string& eventName);
    /// Firebase event: `param` = `value`, then additional parameters, then user properties.
    static void LogFirebase(const std::string& eventName, const std::string& param, const std::string& value);

    /// Level start: `_playStartTime` <- now; Firebase level_start (level_name = D3(stage),
    /// item_name = D3(item_name) when item_name >= 0, then user properties); GameAnalytics
    /// progression Start "progression_stage".
    static void Event_Start(const std::string& progression, int stage, int item_name = -1);
    /// Level end: Firebase level_end (level_name D3, success, timespent as a float, fail when
    /// >= 1, then user properties), then tutorial_complete when stage is 1; GameAnalytics
    /// progression Complete with score `success`. A playTime of exactly 0 means "the seconds
    /// since the last Event_Start".
    static void Event_Complete(const std::string& progression, int stage, int success, float playTime = 0.0f,
                               int fail = 0);
    /// GameAnalytics progression Fail "progression_stage" with `score`.
    static void Event_Fail(const std::string& progression, int stage, int score);
    /// Firebase skill_upgrade (skill_name, skill_level as an integer, tail).
    static void Event_Upgrade(const std::string& name, int level);
    /// Firebase earn_virtual_currency (placement = itemID, Virtual_currency_name and item_name =
    /// currency, value = amount as an integer, tail); GameAnalytics resource Source.
    static void Event_GetCoin(const std::string& currency, int amount, const std::string& itemType,
                              const std::string& itemID);
    /// As Event_GetCoin with spend_virtual_currency and a resource Sink.
    static void Event_UseCoin(const std::string& currency, int amount, const std::string& itemType,
                              const std::string& itemID);
    /// Firebase ad_interstitial (placement, action name, tail).
    static void EVENT_AdInterstitial(Ad_Action action, const std::string& placement);
    /// Firebase ad_rewarded (placement, action name, is_first 1/0 as an integer, tail).
    static void EVENT_AdReward(Ad_Action action, const std::string& placement, bool isFirst);
    /// Firebase visit_shop without parameters.
    static void EVENT_VisitShop();
    /// Hook for an Adjust impression event; this build sends none.
    static void EVENT_AdImpression();

    /// Registers (or replaces in place) an additional parameter.
    static void RegistParamAction(const std::string& key, ParamAction action);
    /// True when the settings store holds 1 under `eventName`.
    static bool IsSendedEvent(const std::string& eventName);
    /// Stores 1 under `eventName` in the settings store (kept across runs).
    static void SetSendedEvent(const std::string& eventName);

    // ---- ad handlers, for the ad network's callbacks ----

    static void HandleRewardedAdFailedToLoad(int code);
    /// GameAnalytics FailedShow, RewardedVideo, with the reason of the last rewarded load error.
    static void HandleRewardedAdFailedToShow(const std::string& placement);
    /// Starts the GameAnalytics timer keyed `placement`.
    static void HandleRewardedAdOpening(const std::string& placement);
    /// Pauses (true) or resumes (false) the timer keyed `placement`.
    static void onApplicationPause(bool pauseStatus, const std::string& placement);
    /// Counts an ad impression on the profile, then GameAnalytics RewardReceived, RewardedVideo.
    static void HandleUserEarnedReward(const std::string& placement);
    /// Stops the timer keyed `placement`; GameAnalytics Show, RewardedVideo, with its duration.
    static void HandleRewardedAdClosed(const std::string& placement);
    static void HandleInterstitialFailedToLoad(int code);
    /// GameAnalytics FailedShow, Interstitial, with the reason of the last interstitial load error.
    static void HandleInterstitialFailedToShow(const std::string& placement);
    /// Counts an ad impression on the profile, then GameAnalytics Show, Interstitial.
    static void HandleInterstitialOpened(const std::string& placement);
    /// GameAnalytics Clicked, Interstitial.
    static void HandleInterstitialLeftApplication(const std::string& placement);
    /// GameAnalytics FailedShow, Banner, empty placement, with the reason of `code`.
    static void HandleBannerFailedToLoad(int code);
    /// GameAnalytics Clicked, Banner, empty placement.
    static void HandleBannerOpened();

    static int latestRewardedVideoError();
    static int latestInterstitialError();

    /// The profile's ad-impression counter (+1 per call). The profile registers it when it
    /// loads; without it an impression is logged as an error and not counted.
    static void SetAdImpressionCounter(std::function<void()> counter);
    /// The wall clock of the play time (tests step it by hand); nullptr restores the real one.
    static void SetClock(Clock clock);
    /// Back to the state of a fresh start (empty parameter maps, no errors, play start = now).
    /// For tests and tools; the game never calls it.
    static void Reset();

private:
    static void EVENT_FirstOpen();
    static void EVENT_ShopAdRewared();
    /// The GameAnalytics no-ad reason of an ad-load error code.
    static engine::GAAdError getLatestAdError(int code);
    static void LogWithTail(FB_EVENT event, std::vector<engine::AnalyticsParameter> params, bool withAdditional);
    static void CountAdImpression();
};

}  // namespace Moravel::Core

/*
 * Turns game and ad callbacks into Firebase and GameAnalytics calls. A Firebase event starts as a
 * parameter list built by its method, and most such lists go through LogWithTail, which adds the
 * registered parameters and the user properties. What must outlive a call (play start, last load
 * errors, registered parameters, clock, impression counter) sits in one state object reached
 * through S(). Order matters in places: Event_Start sets the time that Event_Complete measures
 * from, and a failed load stores the code that a later failed show reports.
 */
#include "game/framework/core/Analytics.h"

#include <cstdio>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/sdk/AnalyticsSinks.h"
#include "engine/storage/SettingsStore.h"

namespace Moravel::Core {

namespace {

using engine::AnalyticsParameter;

// State shared by the static methods. The two lists are vectors of pairs rather than maps because
// parameters are sent in the order they were first registered.
struct AnalyticsState {
    Analytics::Clock clock;
    std::chrono::system_clock::time_point playStartTime;
    int latestRewardedVideoError = 0;
    int latestInterstitialError = 0;
    std::vector<std::pair<std::string, Analytics::ParamAction>> additionalParam;
    std::vector<std::pair<std::string, std::string>> userPropertyParam;
    std::function<void()> adImpressionCounter;

    // The body runs after the members are initialised, so the clock is still empty here and the
    // real time is taken.
    AnalyticsState() { playStartTime = Now(); }
    std::chrono::system_clock::time_point Now() const { return clock ? clock() : std::chrono::system_clock::now(); }
};

AnalyticsState& S() {
    // Created on first use, so a caller running during static initialisation still finds it built.
    // Until an Event_Start, play time counts from that first use.
    static AnalyticsState s;
    return s;
}

// Replaces the value of a known key without moving it, or appends a new key at the end. Setting a,
// b and then a again keeps the order a, b with the new value for a. The search is linear, which
// suits short lists.
template <class V>
void Upsert(std::vector<std::pair<std::string, V>>& map, const std::string& key, V value) {
    for (auto& [k, v] : map) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    map.emplace_back(key, std::move(value));
}

// The stage is not padded here: "level" and 3 give "level_3", while the Firebase level_name of the
// same stage is "003".
std::string Progression(const std::string& progression, int stage) { return progression + "_" + std::to_string(stage); }

// No callback runs inside this loop, so it walks the live list without a copy.
void AppendUserProperties(std::vector<AnalyticsParameter>& params) {
    for (const auto& [k, v] : S().userPropertyParam) params.push_back(AnalyticsParameter::Text(k, v));
}

void AppendAdditional(std::vector<AnalyticsParameter>& params) {
    // An action may register or replace parameters while it runs; walking a copy keeps both the
    // list and the running action alive. What it registers is sent from the next event on.
    const auto actions = S().additionalParam;
    for (const auto& [k, action] : actions) {
        // A key registered with an empty action is still sent, with an empty text, because calling
        // an empty std::function would throw.
        params.push_back(AnalyticsParameter::Text(k, action ? action() : std::string()));
    }
}

void Text(std::vector<AnalyticsParameter>& params, Analytics::FB_PARAM p, std::string value) {
    params.push_back(AnalyticsParameter::Text(Analytics::ToString(p), std::move(value)));
}

}  // namespace

const char* Analytics::ToString(FB_PARAM v) {
    // Indexed by the enum's numeric value, so the order must follow FB_PARAM: timespent is 3 and
    // reads names[3]. A new enumerator needs its text at the same position.
    static const char* const names[] = {
        "NONE",       "level_name",  "success",    "timespent",    "Virtual_currency_name",
        "value",      "item_name",   "is_first",   "placement",    "action",
        "ad_format",  "ad_platform", "ad_source",  "ad_unit_name", "currency",
        "skill_name", "skill_level", "best_score", "fail"};
    // A negative value becomes a huge unsigned number in this cast, so the single upper-bound test
    // also catches it and gives an empty text.
    const auto i = static_cast<std::size_t>(v);
    return i < std::size(names) ? names[i] : "";
}

const char* Analytics::ToString(FB_EVENT v) {
    // Same position rule as the FB_PARAM table: skill_upgrade is 10 and reads names[10].
    static const char* const names[] = {"NONE",
                                        "level_end",
                                        "level_start",
                                        "tutorial_complete",
                                        "spend_virtual_currency",
                                        "earn_virtual_currency",
                                        "ad_rewarded",
                                        "ad_interstitial",
                                        "visit_shop",
                                        "ad_impression",
                                        "skill_upgrade"};
    const auto i = static_cast<std::size_t>(v);
    return i < std::size(names) ? names[i] : "";
}

const char* Analytics::ToString(Ad_Action v) {
    static const char* const names[] = {"none", "prompt", "start", "shown", "dismissed", "close", "rewarded"};
    const auto i = static_cast<std::size_t>(v);
    return i < std::size(names) ? names[i] : "";
}

std::string Analytics::D3(int v) {
    char buf[24];
    // The sign is written separately because "%03lld" counts it in the width: -5 would give "-05"
    // instead of "-005". Widening to long long first lets the smallest int be negated without
    // overflow.
    std::snprintf(buf, sizeof buf, v < 0 ? "-%03lld" : "%03lld",
                  v < 0 ? -static_cast<long long>(v) : static_cast<long long>(v));
    return buf;
}

// Takes the list by value so that the tail can be appended to it. The level events pass false and
// carry user properties only. Since the actions run before the user properties are read, a
// property set by an action already goes out with this same event.
void Analytics::LogWithTail(FB_EVENT event, std::vector<AnalyticsParameter> params, bool withAdditional) {
    if (withAdditional) AppendAdditional(params);
    AppendUserProperties(params);
    engine::AnalyticsSinks::Firebase().LogEvent(ToString(event), params);
}

void Analytics::Init() { engine::AnalyticsSinks::GameAnalytics().Initialize(); }

void Analytics::SetUserProperty(const std::string& key, const std::string& value) {
    engine::AnalyticsSinks::Firebase().SetUserProperty(key, value);
    // Kept locally as well, because AppendUserProperties repeats the properties as parameters of
    // later events.
    Upsert(S().userPropertyParam, key, value);
}

void Analytics::LogFirebase(const std::string& eventName) { engine::AnalyticsSinks::Firebase().LogEvent(eventName); }

void Analytics::LogFirebase(const std::string& eventName, const std::string& param, const std::string& value) {
    std::vector<AnalyticsParameter> params{AnalyticsParameter::Text(param, value)};
    AppendAdditional(params);
    AppendUserProperties(params);
    engine::AnalyticsSinks::Firebase().LogEvent(eventName, params);
}

void Analytics::Event_Start(const std::string& progression, int stage, int item_name) {
    // Restarts the play time even if the previous level never reached Event_Complete.
    S().playStartTime = S().Now();
    std::vector<AnalyticsParameter> params;
    Text(params, FB_PARAM::level_name, D3(stage));
    // The default of -1 leaves the parameter out; 0 is a real value and is sent as "000".
    if (item_name >= 0) Text(params, FB_PARAM::item_name, D3(item_name));
    LogWithTail(FB_EVENT::level_start, std::move(params), false);
    engine::AnalyticsSinks::GameAnalytics().NewProgressionEvent(engine::GAProgressionStatus::Start,
                                                                Progression(progression, stage));
}

void Analytics::Event_Complete(const std::string& progression, int stage, int success, float playTime, int fail) {
    double seconds = playTime;
    // Exactly 0 asks for a measured time: a start at 10:00:00 and an end at 10:01:30 give 90
    // seconds. playStartTime is not changed, so a second call without a new Event_Start measures
    // from the same start.
    if (playTime == 0.0f) seconds = std::chrono::duration<double>(S().Now() - S().playStartTime).count();
    std::vector<AnalyticsParameter> params;
    Text(params, FB_PARAM::level_name, D3(stage));
    Text(params, FB_PARAM::success, std::to_string(success));
    params.push_back(AnalyticsParameter::Float(ToString(FB_PARAM::timespent), seconds));
    if (fail >= 1) Text(params, FB_PARAM::fail, std::to_string(fail));
    LogWithTail(FB_EVENT::level_end, std::move(params), false);
    // Sent after level_end and without parameters or tail. It goes out on each completion of stage
    // 1, whatever the value of success.
    if (stage == 1) engine::AnalyticsSinks::Firebase().LogEvent(ToString(FB_EVENT::tutorial_complete));
    engine::AnalyticsSinks::GameAnalytics().NewProgressionEvent(engine::GAProgressionStatus::Complete,
                                                                Progression(progression, stage), success);
}

void Analytics::Event_Fail(const std::string& progression, int stage, int score) {
    engine::AnalyticsSinks::GameAnalytics().NewProgressionEvent(engine::GAProgressionStatus::Fail,
                                                                Progression(progression, stage), score);
}

void Analytics::Event_Upgrade(const std::string& name, int level) {
    std::vector<AnalyticsParameter> params;
    Text(params, FB_PARAM::skill_name, name);
    params.push_back(AnalyticsParameter::Integer(ToString(FB_PARAM::skill_level), level));
    LogWithTail(FB_EVENT::skill_upgrade, std::move(params), true);
}

namespace {
// Shared by earning and spending, so both events keep the same parameters in the same order. The
// item type is not among them; it goes to GameAnalytics only.
std::vector<AnalyticsParameter> CoinParams(const std::string& currency, int amount, const std::string& itemID) {
    std::vector<AnalyticsParameter> params;
    Text(params, Analytics::FB_PARAM::placement, itemID);
    Text(params, Analytics::FB_PARAM::Virtual_currency_name, currency);
    Text(params, Analytics::FB_PARAM::item_name, currency);
    params.push_back(AnalyticsParameter::Integer(Analytics::ToString(Analytics::FB_PARAM::value), amount));
    return params;
}
}  // namespace

void Analytics::Event_GetCoin(const std::string& currency, int amount, const std::string& itemType,
                              const std::string& itemID) {
    LogWithTail(FB_EVENT::earn_virtual_currency, CoinParams(currency, amount, itemID), true);
    // The amount is passed with its sign unchanged; Source or Sink tells the direction of the
    // flow.
    engine::AnalyticsSinks::GameAnalytics().NewResourceEvent(engine::GAResourceFlowType::Source, currency,
                                                             static_cast<float>(amount), itemType, itemID);
}

void Analytics::Event_UseCoin(const std::string& currency, int amount, const std::string& itemType,
                              const std::string& itemID) {
    LogWithTail(FB_EVENT::spend_virtual_currency, CoinParams(currency, amount, itemID), true);
    engine::AnalyticsSinks::GameAnalytics().NewResourceEvent(engine::GAResourceFlowType::Sink, currency,
                                                             static_cast<float>(amount), itemType, itemID);
}

void Analytics::EVENT_AdInterstitial(Ad_Action action, const std::string& placement) {
    std::vector<AnalyticsParameter> params;
    Text(params, FB_PARAM::placement, placement);
    Text(params, FB_PARAM::action, ToString(action));
    LogWithTail(FB_EVENT::ad_interstitial, std::move(params), true);
}

void Analytics::EVENT_AdReward(Ad_Action action, const std::string& placement, bool isFirst) {
    std::vector<AnalyticsParameter> params;
    Text(params, FB_PARAM::placement, placement);
    Text(params, FB_PARAM::action, ToString(action));
    params.push_back(AnalyticsParameter::Integer(ToString(FB_PARAM::is_first), isFirst ? 1 : 0));
    LogWithTail(FB_EVENT::ad_rewarded, std::move(params), true);
}

void Analytics::EVENT_VisitShop() { engine::AnalyticsSinks::Firebase().LogEvent(ToString(FB_EVENT::visit_shop)); }

// Adjust hooks: the tokens exist (AdjustEvents) but this build sends no Adjust events.
void Analytics::EVENT_AdImpression() {}
void Analytics::EVENT_FirstOpen() {}
void Analytics::EVENT_ShopAdRewared() {}

void Analytics::RegistParamAction(const std::string& key, ParamAction action) {
    Upsert(S().additionalParam, key, std::move(action));
}

// A missing entry reads as 0 and so as not sent. The name is used as the settings key without a
// prefix, so it must not clash with another setting. The event methods here do not consult this
// flag; that is up to the caller.
bool Analytics::IsSendedEvent(const std::string& eventName) { return engine::SettingsStore::GetInt(eventName, 0) == 1; }

void Analytics::SetSendedEvent(const std::string& eventName) { engine::SettingsStore::SetInt(eventName, 1); }

// Codes outside the list give Unknown, including the initial 0 that stands when no load error has
// been recorded.
engine::GAAdError Analytics::getLatestAdError(int code) {
    switch (code) {
        case 508:
        case 510:
            return engine::GAAdError::InternalError;
        case 509:
            return engine::GAAdError::NoFill;
        case 520:
            return engine::GAAdError::Offline;
        case 524:
        case 526:
            return engine::GAAdError::UnableToPrecache;
        case 1022:
        case 1023:
        case 1036:
        case 1037:
            return engine::GAAdError::InvalidRequest;
        default:
            return engine::GAAdError::Unknown;
    }
}

// Without a counter only the error is logged, and the calling handler still sends its ad event.
void Analytics::CountAdImpression() {
    if (S().adImpressionCounter) {
        S().adImpressionCounter();
    } else {
        engine::Debug::LogError("[Moravel.Core.Analytics] 프로필이 로드되지 않아 광고 노출 수를 셀 수 없습니다.");
    }
}

// Sends nothing yet; the code waits for HandleRewardedAdFailedToShow. A newer failure overwrites
// it, and a report does not clear it.
void Analytics::HandleRewardedAdFailedToLoad(int code) { S().latestRewardedVideoError = code; }

void Analytics::HandleRewardedAdFailedToShow(const std::string& placement) {
    engine::AnalyticsSinks::GameAnalytics().NewAdEvent(engine::GAAdAction::FailedShow, engine::GAAdType::RewardedVideo,
                                                       SDK_NAME, placement,
                                                       getLatestAdError(S().latestRewardedVideoError));
}

void Analytics::HandleRewardedAdOpening(const std::string& placement) {
    // Pause, resume and close must use this same placement, since the timer is found by that key.
    engine::AnalyticsSinks::GameAnalytics().StartTimer(placement);
}

void Analytics::onApplicationPause(bool pauseStatus, const std::string& placement) {
    if (pauseStatus) {
        engine::AnalyticsSinks::GameAnalytics().PauseTimer(placement);
    } else {
        engine::AnalyticsSinks::GameAnalytics().ResumeTimer(placement);
    }
}

// A rewarded ad is counted here and not when it closes, so one closed without a reward adds no
// impression.
void Analytics::HandleUserEarnedReward(const std::string& placement) {
    CountAdImpression();
    engine::AnalyticsSinks::GameAnalytics().NewAdEvent(engine::GAAdAction::RewardReceived,
                                                       engine::GAAdType::RewardedVideo, SDK_NAME, placement);
}

void Analytics::HandleRewardedAdClosed(const std::string& placement) {
    // The timer is stopped first because its result is the duration sent with the Show event.
    const int64_t duration = engine::AnalyticsSinks::GameAnalytics().StopTimer(placement);
    engine::AnalyticsSinks::GameAnalytics().NewAdEvent(engine::GAAdAction::Show, engine::GAAdType::RewardedVideo,
                                                       SDK_NAME, placement, duration);
}

// Kept apart from the rewarded code, so a failure of one ad type does not change the reason
// reported for the other.
void Analytics::HandleInterstitialFailedToLoad(int code) { S().latestInterstitialError = code; }

void Analytics::HandleInterstitialFailedToShow(const std::string& placement) {
    engine::AnalyticsSinks::GameAnalytics().NewAdEvent(engine::GAAdAction::FailedShow, engine::GAAdType::Interstitial,
                                                       SDK_NAME, placement,
                                                       getLatestAdError(S().latestInterstitialError));
}

// Show is sent on opening and without a duration, unlike the rewarded ad, which reports it on
// closing.
void Analytics::HandleInterstitialOpened(const std::string& placement) {
    CountAdImpression();
    engine::AnalyticsSinks::GameAnalytics().NewAdEvent(engine::GAAdAction::Show, engine::GAAdType::Interstitial,
                                                       SDK_NAME, placement);
}

void Analytics::HandleInterstitialLeftApplication(const std::string& placement) {
    engine::AnalyticsSinks::GameAnalytics().NewAdEvent(engine::GAAdAction::Clicked, engine::GAAdType::Interstitial,
                                                       SDK_NAME, placement);
}

void Analytics::HandleBannerFailedToLoad(int code) {
    // The code is translated at once instead of being stored, as the banner has no separate
    // failed-to-show handler.
    engine::AnalyticsSinks::GameAnalytics().NewAdEvent(engine::GAAdAction::FailedShow, engine::GAAdType::Banner,
                                                       SDK_NAME, "", getLatestAdError(code));
}

void Analytics::HandleBannerOpened() {
    engine::AnalyticsSinks::GameAnalytics().NewAdEvent(engine::GAAdAction::Clicked, engine::GAAdType::Banner, SDK_NAME,
                                                       "");
}

int Analytics::latestRewardedVideoError() { return S().latestRewardedVideoError; }
int Analytics::latestInterstitialError() { return S().latestInterstitialError; }

void Analytics::SetAdImpressionCounter(std::function<void()> counter) { S().adImpressionCounter = std::move(counter); }

// Does not touch playStartTime. After a switch of clock, call Event_Start or Reset before
// measuring, or the difference mixes two clocks.
void Analytics::SetClock(Clock clock) { S().clock = std::move(clock); }

void Analytics::Reset() {
    AnalyticsState& s = S();
    s.latestRewardedVideoError = 0;
    s.latestInterstitialError = 0;
    s.additionalParam.clear();
    s.userPropertyParam.clear();
    // Read through Now(), so an installed clock sets the new start. The clock and the impression
    // counter themselves are kept.
    s.playStartTime = s.Now();
}

}  // namespace Moravel::Core

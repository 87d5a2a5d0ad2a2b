/*
 * Translates each SDK operation into one record for the sink. The ad overloads meet in AdEvent,
 * which builds their common parameters. Timers live in a map by key and are measured on the sink's
 * clock, so a sink with a manual clock makes durations predictable. Timer calls are logged even
 * when the key is unknown or the state does not change.
 */
#include "engine/sdk/GameAnalyticsCalls.h"

#include <cmath>

namespace engine {

namespace {
constexpr const char* kService = "gameanalytics";
}

void GameAnalyticsCalls::Initialize() { sink_.Add({kService, "Initialize", "", {}}); }

void GameAnalyticsCalls::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) {
    sink_.Add({kService,
               "NewProgressionEvent",
               progression01,
               {AnalyticsParameter::Text("progressionStatus", ToString(status))}});
}

void GameAnalyticsCalls::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01, int score) {
    sink_.Add({kService,
               "NewProgressionEvent",
               progression01,
               {AnalyticsParameter::Text("progressionStatus", ToString(status)),
                AnalyticsParameter::Integer("score", score)}});
}

void GameAnalyticsCalls::NewResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                          const std::string& itemType, const std::string& itemId) {
    sink_.Add({kService,
               "NewResourceEvent",
               currency,
               {AnalyticsParameter::Text("flowType", ToString(flowType)),
                AnalyticsParameter::Float("amount", static_cast<double>(amount)),
                AnalyticsParameter::Text("itemType", itemType), AnalyticsParameter::Text("itemId", itemId)}});
}

// The three common parameters come first, then whatever the overload adds. The extra list is taken
// by value, so its elements can be moved out without touching the caller's data.
void GameAnalyticsCalls::AdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                                 const std::string& placement, std::vector<AnalyticsParameter> extra) {
    std::vector<AnalyticsParameter> params{AnalyticsParameter::Text("adAction", ToString(action)),
                                           AnalyticsParameter::Text("adType", ToString(type)),
                                           AnalyticsParameter::Text("adSdkName", sdkName)};
    for (auto& p : extra) params.push_back(std::move(p));
    sink_.Add({kService, "NewAdEvent", placement, std::move(params)});
}

void GameAnalyticsCalls::NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                                    const std::string& placement) {
    AdEvent(action, type, sdkName, placement, {});
}

void GameAnalyticsCalls::NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                                    const std::string& placement, GAAdError noAdReason) {
    AdEvent(action, type, sdkName, placement, {AnalyticsParameter::Text("noAdReason", ToString(noAdReason))});
}

void GameAnalyticsCalls::NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                                    const std::string& placement, int64_t duration) {
    AdEvent(action, type, sdkName, placement, {AnalyticsParameter::Integer("duration", duration)});
}

// Starting a key that already exists replaces its timer, discarding the time gathered so far.
void GameAnalyticsCalls::StartTimer(const std::string& key) {
    timers_[key] = Timer{0.0, sink_.NowSeconds(), true};
    sink_.Add({kService, "StartTimer", key, {}});
}

// Banks the time since the last start or resume. Started at 10 and paused at 14, the timer holds 4
// seconds. A second pause adds nothing, because running is already false.
void GameAnalyticsCalls::PauseTimer(const std::string& key) {
    if (auto it = timers_.find(key); it != timers_.end() && it->second.running) {
        it->second.accumulated += sink_.NowSeconds() - it->second.runningSince;
        it->second.running = false;
    }
    sink_.Add({kService, "PauseTimer", key, {}});
}

void GameAnalyticsCalls::ResumeTimer(const std::string& key) {
    // Only a paused timer gets a new runningSince; moving it on a running timer would lose the
    // time since its last start.
    if (auto it = timers_.find(key); it != timers_.end() && !it->second.running) {
        it->second.runningSince = sink_.NowSeconds();
        it->second.running = true;
    }
    sink_.Add({kService, "ResumeTimer", key, {}});
}

// Returns whole seconds and removes the timer, so a second stop, like an unknown key, reports 0.
int64_t GameAnalyticsCalls::StopTimer(const std::string& key) {
    int64_t seconds = 0;
    if (auto it = timers_.find(key); it != timers_.end()) {
        double total = it->second.accumulated;
        // A running timer still has an open stretch to add: 4 seconds banked, resumed at 20 and
        // stopped at 23.5 makes 7.5, reported as 7. A paused one counts only its banked time.
        if (it->second.running) total += sink_.NowSeconds() - it->second.runningSince;
        seconds = static_cast<int64_t>(std::floor(total));
        timers_.erase(it);
    }
    sink_.Add({kService, "StopTimer", key, {AnalyticsParameter::Integer("duration", seconds)}});
    return seconds;
}

}  // namespace engine

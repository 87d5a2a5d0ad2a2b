#pragma once
#include <map>

#include "engine/sdk/AnalyticsCallSink.h"
#include "engine/sdk/IGameAnalytics.h"

namespace engine {

/// A GameAnalytics stand-in that turns every call into an AnalyticsCall (service
/// "gameanalytics") for a sink, and keeps the ad timers on the sink's clock.
///
/// The logged form: `call` is the SDK operation; `event` is the progression text, the currency,
/// the ad placement or the timer key; the other arguments are parameters named as the SDK
/// names them (progressionStatus, score, flowType, amount, itemType, itemId, adAction, adType,
/// adSdkName, noAdReason, duration).
class GameAnalyticsCalls : public IGameAnalytics {
public:
    explicit GameAnalyticsCalls(AnalyticsCallSink& sink) : sink_(sink) {}
    void Initialize() override;
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) override;
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01, int score) override;
    void NewResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) override;
    void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                    const std::string& placement) override;
    void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName, const std::string& placement,
                    GAAdError noAdReason) override;
    void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName, const std::string& placement,
                    int64_t duration) override;
    void StartTimer(const std::string& key) override;
    void PauseTimer(const std::string& key) override;
    void ResumeTimer(const std::string& key) override;
    int64_t StopTimer(const std::string& key) override;

private:
    struct Timer {
        double accumulated = 0.0;
        double runningSince = 0.0;
        bool running = false;
    };
    void AdEvent(GAAdAction action, GAAdType type, const std::string& sdkName, const std::string& placement,
                 std::vector<AnalyticsParameter> extra);

    AnalyticsCallSink& sink_;
    std::map<std::string, Timer> timers_;
};

}  // namespace engine

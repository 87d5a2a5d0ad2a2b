#pragma once
#include <string>
#include <vector>

#include "engine/sdk/AnalyticsCallSink.h"
#include "engine/sdk/FirebaseAnalyticsCalls.h"
#include "engine/sdk/GameAnalyticsCalls.h"

namespace engine {

/// Keeps every analytics call in memory, for tests: install it with AnalyticsSinks::Use and
/// read `calls`. Its timer clock stands still until AdvanceTime.
class AnalyticsRecorder : public AnalyticsCallSink {
public:
    AnalyticsRecorder() : firebase_(*this), gameAnalytics_(*this) {}

    void Add(const AnalyticsCall& call) override { calls.push_back(call); }
    double NowSeconds() override { return now_; }
    void AdvanceTime(double seconds) { now_ += seconds; }

    /// The calls of one service ("firebase" or "gameanalytics"), in order.
    std::vector<AnalyticsCall> Of(const std::string& service) const;
    /// The calls of one service with this operation and event name, in order.
    std::vector<AnalyticsCall> Find(const std::string& service, const std::string& call,
                                    const std::string& event) const;
    void Clear() { calls.clear(); }

    IFirebaseAnalytics& firebase() { return firebase_; }
    IGameAnalytics& gameAnalytics() { return gameAnalytics_; }

    std::vector<AnalyticsCall> calls;

private:
    double now_ = 0.0;
    FirebaseAnalyticsCalls firebase_;
    GameAnalyticsCalls gameAnalytics_;
};

}  // namespace engine

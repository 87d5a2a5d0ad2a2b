#pragma once
#include <set>
#include <string>

#include "engine/sdk/AnalyticsCallSink.h"

namespace engine {

/// The desktop build's analytics output: every call is appended as one JSON object per line to
/// "analytics_<service>.jsonl" in the persistent data folder, so a developer can read exactly
/// what a phone build would send. The folder is looked up on every call, so a changed data
/// folder takes effect at once.
class AnalyticsFileSink : public AnalyticsCallSink {
public:
    void Add(const AnalyticsCall& call) override;
    double NowSeconds() override;
    /// The file that calls of `service` go to.
    static std::string FilePath(const std::string& service);

private:
    std::set<std::string> failedPaths_;  // report a failing file once, not on every event
};

}  // namespace engine

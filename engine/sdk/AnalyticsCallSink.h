#pragma once
#include "engine/sdk/AnalyticsCall.h"

namespace engine {

/// Where the stand-in analytics services put the calls they receive, and the clock their
/// timers run on.
class AnalyticsCallSink {
public:
    virtual ~AnalyticsCallSink() = default;
    virtual void Add(const AnalyticsCall& call) = 0;
    /// Seconds on a monotonic clock (for the ad timers).
    virtual double NowSeconds() = 0;
};

}  // namespace engine

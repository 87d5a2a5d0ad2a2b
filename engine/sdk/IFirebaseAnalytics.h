#pragma once
#include <string>
#include <vector>

#include "engine/sdk/AnalyticsCall.h"

namespace engine {

/// The Firebase Analytics calls the game makes. Fire-and-forget: failures stay inside the service.
class IFirebaseAnalytics {
public:
    virtual ~IFirebaseAnalytics() = default;
    /// An event without parameters.
    virtual void LogEvent(const std::string& name) = 0;
    /// An event with parameters, sent once, in this order.
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

}  // namespace engine

#pragma once
#include "engine/sdk/AnalyticsCallSink.h"
#include "engine/sdk/IFirebaseAnalytics.h"

namespace engine {

/// A Firebase Analytics stand-in that turns every call into an AnalyticsCall (service
/// "firebase") for a sink: the desktop log file or the test recorder.
class FirebaseAnalyticsCalls : public IFirebaseAnalytics {
public:
    explicit FirebaseAnalyticsCalls(AnalyticsCallSink& sink) : sink_(sink) {}
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    /// Logged as call "SetUserProperty", event = the property name, one text parameter "value".
    void SetUserProperty(const std::string& name, const std::string& value) override;

private:
    AnalyticsCallSink& sink_;
};

}  // namespace engine

/*
 * Passes each call straight to the sink as one record. The sink is held by reference and must
 * outlive this object; events without parameters carry an empty list.
 */
#include "engine/sdk/FirebaseAnalyticsCalls.h"

namespace engine {

void FirebaseAnalyticsCalls::LogEvent(const std::string& name) { sink_.Add({"firebase", "LogEvent", name, {}}); }

void FirebaseAnalyticsCalls::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    sink_.Add({"firebase", "LogEvent", name, parameters});
}

void FirebaseAnalyticsCalls::SetUserProperty(const std::string& name, const std::string& value) {
    sink_.Add({"firebase", "SetUserProperty", name, {AnalyticsParameter::Text("value", value)}});
}

}  // namespace engine

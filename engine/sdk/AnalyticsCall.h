#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/storage/Json.h"

namespace engine {

/// One named parameter of an analytics call, typed as the services type them: a text, an
/// integer ("long") or a floating-point number ("double").
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;

    static AnalyticsParameter Text(std::string name, std::string value) { return {std::move(name), std::move(value)}; }
    static AnalyticsParameter Integer(std::string name, int64_t value) { return {std::move(name), value}; }
    static AnalyticsParameter Float(std::string name, double value) { return {std::move(name), value}; }

    /// "string", "long" or "double".
    const char* TypeName() const;
    /// {"name": ..., "type": ..., "value": ...}
    Json ToJson() const;
    bool operator==(const AnalyticsParameter&) const = default;
};

/// One call to an outside analytics service, as the desktop stand-ins log it and the test
/// recorder keeps it.
struct AnalyticsCall {
    std::string service;  ///< "firebase" or "gameanalytics"
    std::string call;     ///< the SDK operation, e.g. "LogEvent", "NewProgressionEvent"
    std::string event;    ///< event name, progression, currency, placement or timer key
    std::vector<AnalyticsParameter> parameters;

    /// The parameter of that name, or nullptr.
    const AnalyticsParameter* Find(const std::string& name) const;
    /// One JSON object: service, call, event, parameters (with their types) and `time`.
    Json ToJson(const std::string& time) const;
};

}  // namespace engine

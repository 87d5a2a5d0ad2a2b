/*
 * Turns analytics calls and their typed parameters into JSON and looks parameters up by name.
 */
#include "engine/sdk/AnalyticsCall.h"

namespace engine {

const char* AnalyticsParameter::TypeName() const {
    // The indices follow the order of the variant's alternatives, so reordering those would
    // mislabel values.
    switch (value.index()) {
        case 0:
            return "string";
        case 1:
            return "long";
        default:
            return "double";
    }
}

Json AnalyticsParameter::ToJson() const {
    Json j = Json::object();
    j["name"] = name;
    j["type"] = TypeName();
    std::visit([&j](const auto& v) { j["value"] = v; }, value);
    return j;
}

// With duplicate names the first match wins. The pointer refers into parameters and is invalid
// once that vector reallocates.
const AnalyticsParameter* AnalyticsCall::Find(const std::string& name) const {
    for (const auto& p : parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

Json AnalyticsCall::ToJson(const std::string& time) const {
    Json j = Json::object();
    j["service"] = service;
    j["call"] = call;
    j["event"] = event;
    Json params = Json::array();
    for (const auto& p : parameters) params.push_back(p.ToJson());
    j["parameters"] = std::move(params);
    j["time"] = time;
    return j;
}

}  // namespace engine

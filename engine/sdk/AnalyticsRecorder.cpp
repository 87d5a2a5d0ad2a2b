/*
 * Filters the recorded calls by exact match, keeping their order. The results are copies, so they
 * stay valid after Clear, and no match gives an empty vector.
 */
#include "engine/sdk/AnalyticsRecorder.h"

namespace engine {

std::vector<AnalyticsCall> AnalyticsRecorder::Of(const std::string& service) const {
    std::vector<AnalyticsCall> out;
    for (const auto& c : calls) {
        if (c.service == service) out.push_back(c);
    }
    return out;
}

std::vector<AnalyticsCall> AnalyticsRecorder::Find(const std::string& service, const std::string& call,
                                                   const std::string& event) const {
    std::vector<AnalyticsCall> out;
    for (const auto& c : calls) {
        if (c.service == service && c.call == call && c.event == event) out.push_back(c);
    }
    return out;
}

}  // namespace engine

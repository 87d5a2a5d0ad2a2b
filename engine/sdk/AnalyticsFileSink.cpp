/*
 * Appends each call as a timestamped JSON line to its service's file, opening and closing the file
 * per call, and supplies the steady clock used for timers.
 */
#include "engine/sdk/AnalyticsFileSink.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {
// UTC time with milliseconds, ISO 8601: 2026-12-20T15:23:27.123Z
std::string TimeText() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps only the part within the second: 5123 ms since the epoch gives 123.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    return buf;
}
}  // namespace

std::string AnalyticsFileSink::FilePath(const std::string& service) {
    return (std::filesystem::path(Application::persistentDataPath()) / ("analytics_" + service + ".jsonl")).string();
}

void AnalyticsFileSink::Add(const AnalyticsCall& call) {
    const std::string path = FilePath(call.service);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << DumpJson(call.ToJson(TimeText())) << '\n';
    // This catches a failed open as well as a failed write. The path is remembered so that only
    // the first failure warns; a success forgets it, so a later failure is reported again.
    if (!out) {
        if (failedPaths_.insert(path).second) Debug::LogWarning("[AnalyticsFileSink] cannot append to " + path);
    } else {
        failedPaths_.erase(path);
    }
}

double AnalyticsFileSink::NowSeconds() {
    // The starting point of this clock is arbitrary, so only differences between two readings mean
    // anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine

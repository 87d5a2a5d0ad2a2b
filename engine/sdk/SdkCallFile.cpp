/*
 * Appends SDK calls as JSON lines to one file per service, opening and closing the file on each
 * call. A file that cannot be opened is skipped silently.
 */
#include "engine/sdk/SdkCallFile.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/core/Application.h"

namespace engine {

std::string SdkCallFile::FilePath(const std::string& service) {
    return (std::filesystem::path(Application::persistentDataPath()) / ("sdk_" + service + ".jsonl")).string();
}

void SdkCallFile::Append(const std::string& service, const std::string& call, Json args) {
    static std::mutex mutex;  // the dependency check may finish on another thread
    Json line = Json::object();
    line["service"] = service;
    line["call"] = call;
    line["args"] = std::move(args);
    line["time"] = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // One lock for all services covers opening and writing, so lines from two threads cannot mix.
    std::lock_guard lock(mutex);
    std::ofstream out(FilePath(service), std::ios::app | std::ios::binary);
    // The replace handler substitutes invalid UTF-8, where the default would throw.
    if (out) out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace engine

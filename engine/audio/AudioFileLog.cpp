/*
 * Collects sound records as JSON lines in pending_ and writes them in batches. Add only appends to
 * memory; Flush opens the file when the path has changed, writes the batch and empties it, and the
 * destructor flushes what is left. Add copies the name unescaped, so it must have gone through
 * Quote first.
 */
#include "engine/audio/AudioFileLog.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace engine {

AudioFileLog::~AudioFileLog() { Flush(); }

std::string AudioFileLog::FilePath() {
    return (std::filesystem::path(Application::persistentDataPath()) / kFileName).string();
}

std::string AudioFileLog::Quote(const std::string& name) {
    return nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AudioFileLog::Add(const std::string& quotedName, const char* bus, double time, int64_t frame, float gain,
                       float pitch, bool loop) {
    // The name can be any length, so it bypasses this fixed buffer. A finished line reads
    // {"time":1.5000,"frame":90,"sound":"pop","bus":"effects","gain":1.000,"pitch":1.200}.
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "\"time\":%.4f,\"frame\":%lld,", time, static_cast<long long>(frame));
    pending_ += '{';
    pending_ += numbers;
    pending_ += "\"sound\":";
    pending_ += quotedName;
    std::snprintf(numbers, sizeof numbers, ",\"bus\":\"%s\",\"gain\":%.3f,\"pitch\":%.3f%s}\n", bus, gain, pitch,
                  loop ? ",\"loop\":true" : "");
    pending_ += numbers;
}

void AudioFileLog::Flush() {
    // Returning before the file is opened means a run without sounds leaves an earlier file
    // untouched.
    if (pending_.empty()) return;
    const std::string path = FilePath();
    if (path != openPath_) {
        // A new run, or the data folder moved: start the file afresh.
        out_.close();
        out_.clear();
        out_.open(path, std::ios::trunc | std::ios::binary);
        openPath_ = path;
        failed_ = false;
    }
    if (out_) {
        out_ << pending_;
        out_.flush();
    }
    // Warns once per path. The batch is dropped even on failure, so pending_ cannot grow without
    // end.
    if (!out_ && !failed_) {
        failed_ = true;
        Debug::LogWarning("[AudioFileLog] cannot write " + path);
    }
    pending_.clear();
}

}  // namespace engine

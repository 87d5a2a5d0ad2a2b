#pragma once
#include <cstdint>
#include <fstream>
#include <string>

namespace engine {

/// The desktop build's record of every sound played: one JSON object per line in "sounds.jsonl"
/// in the persistent data folder, so headless runs (which are silent) can still be checked for
/// what they would have played and when. The file holds the sounds of the current run: it is
/// started afresh by the first sound of each run. Lines collect in memory and are written once
/// per frame (Flush).
class AudioFileLog {
public:
    static constexpr const char* kFileName = "sounds.jsonl";

    ~AudioFileLog();
    /// `name` as a JSON string (quoted and escaped; invalid UTF-8 replaced).
    static std::string Quote(const std::string& name);
    /// Notes one sound: `quotedName` as Quote made it, `time` is game time, `frame` the frame count.
    void Add(const std::string& quotedName, const char* bus, double time, int64_t frame, float gain, float pitch,
             bool loop);
    /// Writes the collected lines to the file.
    void Flush();
    /// The file in use (in the current data folder).
    static std::string FilePath();

private:
    std::string pending_;
    std::ofstream out_;
    std::string openPath_;
    bool failed_ = false;
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/Json.h"

namespace pegfall {

/// A recorded run: everything a headless replay needs to play it again frame for frame (the
/// seed, what was played, the stored progress it started from, each frame's length when it was
/// not the fixed headless frame, and every input event with its frame number, in the `--input`
/// script format), plus what the run printed and the hash of its last state, so a replay can
/// say whether it came out the same.
struct RunRecord {
    static constexpr int kVersion = 1;

    /// "play" (a plain run from the first scene) or "autoplay".
    std::string kind = "autoplay";
    uint64_t seed = 1;
    // autoplay
    std::optional<int> level;
    bool cpi = false;
    std::string aim;
    double maxSeconds = 120.0;
    /// Frame before which autoplay switched the shooter to swipe aiming; -1: never.
    int64_t swipeAtFrame = -1;
    // play
    std::string scene;
    /// Frames the run lasted.
    int64_t frames = 0;
    /// Frame lengths as (count, seconds) runs; empty: every frame was 1/60 s.
    std::vector<std::pair<int64_t, float>> frameSeconds;
    int screenWidth = 540;
    int screenHeight = 960;
    /// Files of the persistent data folder at the start (settings, profile), as hex.
    std::map<std::string, std::string> dataFiles;
    /// The input events, an `--input` script (each with its "frame").
    engine::Json events = engine::Json::array();
    /// What the run printed: the autoplay result object, or the one-line summary of a play.
    engine::Json result;
    /// GameStateHash() at the end, 16 hex digits.
    std::string hash;

    engine::Json ToJson() const;
    static std::optional<RunRecord> FromJson(const engine::Json& j, const std::string& source, std::string& error);
    bool Save(const std::string& path, std::string& error) const;
    static std::optional<RunRecord> Load(const std::string& path, std::string& error);

    /// Adds one frame's length (run-length coded; frames of exactly 1/60 s cost nothing until
    /// another length shows up).
    void AddFrame(float seconds);
    /// The length of frame `index` (0-based).
    float FrameLength(int64_t index) const;

    /// Copies the small files of `folder` (not the append-only logs) into dataFiles.
    void SnapshotDataFolder(const std::string& folder);
    /// Writes dataFiles into `folder`; false with `error` set when a file cannot be written.
    bool RestoreDataFolder(const std::string& folder, std::string& error) const;
};

/// Records every input event handed to the engine's Input, with the frame it arrived in, while
/// it lives (one recorder at a time).
class InputRecorder {
public:
    InputRecorder();
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    const engine::Json& events() const { return events_; }
    /// Events that the script format cannot hold (mouse wheel, buttons other than the left).
    int skipped() const { return skipped_; }

private:
    engine::Json events_ = engine::Json::array();
    std::map<int64_t, int> fingers_;
    int skipped_ = 0;
};

}  // namespace pegfall

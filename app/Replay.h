#pragma once
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/RunRecord.h"

namespace pegfall {

/// What a replay of a recorded run gave.
struct ReplayResult {
    bool played = false;
    /// Why the run could not be played (empty when it could).
    std::string error;
    /// What the run prints (the autoplay result object, or a plain run's summary).
    engine::Json result;
    std::string hash;
};

/// Plays recorded runs (RunRecord, written by --record) again headless: a fresh engine with the
/// recorded seed, a fresh data folder holding the recorded settings and profile, the recorded
/// input events by frame, the recorded frame lengths.
class Replay {
public:
    /// Plays `record`; `base` gives the assets folder and the log file.
    static ReplayResult Play(const RunRecord& record, const CommandLine& base);

    /// "pegfall replay FILE": prints the result and "state hash: H"; 0 when both match what was
    /// recorded, 1 when they differ or the run could not be played, 2 for a bad file.
    static int Run(const CommandLine& cl);
};

}  // namespace pegfall

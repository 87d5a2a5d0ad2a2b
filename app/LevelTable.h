#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/Json.h"

namespace pegfall {

/// One played run of the level check, as the table needs it.
struct LevelRun {
    int map = 0;       ///< index into the checked maps
    int aim = 0;       ///< index into the aims
    double angle = 0;  ///< the aim, degrees
    uint64_t seed = 1;
    /// "success", "fail", "timeout" (a stall: no outcome within the game-time limit), "crash"
    /// (the worker died or the run could not be set up) or "interrupted".
    std::string outcome;
    int stars = 0;
    double score = 0;
    double meanBalls = 0;
    int peakBalls = 0;
    int framesOverBudget = 0;
    std::string error;
    std::string stateHash;

    bool won() const { return outcome == "success"; }
    engine::Json ToJson() const;
};

/// The figures of one map over all its runs.
struct MapRow {
    std::string map;    ///< the map's object name
    std::string file;   ///< where it comes from ("Maps/Map01")
    bool cpi = false;
    int runs = 0;
    int aims = 0;
    /// Shares of all runs (0..1): won at all, won with exactly 1, 2 and 3 stars.
    double wonShare = 0, oneStarShare = 0, twoStarShare = 0, threeStarShare = 0;
    double meanScore = 0;
    /// Mean over runs of each run's mean balls on the board; the highest count in any run.
    double meanBalls = 0;
    int peakBalls = 0;
    int framesOverBudget = 0;
    int stalls = 0;
    int crashes = 0;
    /// Aims with at least one three-star run, and aims whose every run got three stars.
    int aimsWithThreeStars = 0;
    int aimsAlwaysThreeStars = 0;
    /// Per aim, the best star count of its winning runs (0: never won), e.g. "0233210".
    std::string bestStarsByAim;
    /// Why the map fails the check (empty: it passes).
    std::vector<std::string> problems;

    engine::Json ToJson() const;
};

/// Sums the runs of one map (runs of other maps are ignored) over `aims` aims and decides its
/// problems: no aim reaches three stars; every run of every aim gets three stars (the aim does
/// not matter); a run stalled; a run crashed.
MapRow SummariseMap(int map, const std::string& name, const std::string& file, bool cpi, int aims,
                    const std::vector<LevelRun>& runs);

/// The table as text, one line per map, under a header that says what each column means.
std::string FormatTable(const std::vector<MapRow>& rows, const std::string& header);
/// The table as CSV (one header line, one line per map).
std::string FormatCsv(const std::vector<MapRow>& rows);

}  // namespace pegfall

#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Autoplay.h"

namespace pegfall {

class GameApp;

/// What the engine holds at one moment of a long run.
struct SoakCounts {
    int64_t objects = 0;       ///< engine objects in memory (scene objects, components, data assets)
    int sceneObjects = 0;      ///< scene objects of every loaded scene
    int poolSpares = 0;        ///< spares the object pool keeps
    int poolLists = 0;         ///< the pool's spare lists (one per template or copied instance)
    int poolSpawned = 0;       ///< pool instances in play
    int tweens = 0;            ///< live tweens and sequences
    int routines = 0;          ///< running routines
    int64_t subscriptions = 0; ///< owned subscriptions and frame, step and timed observers
    int largestPool = 0;       ///< spares of the pool's longest spare list
    std::string largestPoolName;

    /// The counts of the current engine now.
    static SoakCounts Now();
};

/// One level of a long run: the counts when the level was set up again (before the start
/// tap), and the highest engine object count while it was played.
struct SoakSample {
    int pass = 0;
    bool cpiMaps = false;
    int mapIndex = -1;
    std::string map;
    std::string outcome;
    double levelSeconds = 0.0;  ///< game seconds this level took
    double totalMinutes = 0.0;  ///< game minutes of the whole run when it ended
    SoakCounts atRestart;
    int64_t peakObjects = 0;

    std::string ToJson() const;
};

/// The first sample after the warm-up whose counts at the restart exceed what the same map
/// showed during its warm-up by more than the margin (the larger of `marginShare` of that level
/// and `marginMin`), said in one line; "" when every count stays within bounds. A map's warm-up
/// is its first `warmupPlays` plays or the first quarter of its plays, whichever is longer:
/// pools grow to the most balls a board ever holds, and screens are made when first needed (the
/// success panel at the first win), so the early plays set the bound; what keeps growing after
/// them is a leak.
std::string FindSoakGrowth(const std::vector<SoakSample>& samples, int warmupPlays = 3, double marginShare = 0.10,
                           int64_t marginMin = 64);

struct SoakOptions {
    /// Game minutes each map is played for, at least.
    double minutesPerMap = 60.0;
    AimPlan aim;
    uint64_t seed = 1;
    /// Game seconds after which one level gives up.
    double maxSecondsPerLevel = 120.0;
    /// Only these maps ("normal#N", "cpi#N"); empty: every map of both sets. A long run can
    /// then be split over several processes.
    std::vector<std::string> maps;
};

struct SoakReport {
    std::vector<SoakSample> samples;
    /// Every error line logged during the run.
    std::vector<std::string> errors;
    /// Why the run could not be played, or stopped early (empty when it ran to the end).
    std::string error;
    /// What FindSoakGrowth said.
    std::string growth;
    double gameMinutes = 0.0;
    int maps = 0;

    bool ok() const { return error.empty() && growth.empty() && errors.empty(); }
    /// One JSON object: the verdict, the figures per map (first, highest and last counts) and
    /// the errors (at most the first 20).
    std::string ToJson() const;
};

/// Plays every map of the game scene's map sets (the normal maps and the CPI test maps) by
/// autoplay, round after round in one engine, until each map has been played for
/// `minutesPerMap` of game time, and watches what the engine holds after every restart.
class Soak {
public:
    /// Plays in an engine that `app` has set up; `onSample` (may be empty) sees each level as
    /// it ends.
    static SoakReport Play(GameApp& app, const SoakOptions& options,
                           const std::function<void(const SoakSample&)>& onSample = {});

    /// The command "pegfall soak ...": one JSON line per level on stdout, then the report.
    /// 0 when nothing grew and no error was logged, 1 otherwise, 2 for a bad --aim.
    static int Run(GameApp& app);
};

}  // namespace pegfall

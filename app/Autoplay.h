#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace Script {
class PegfallManager;
}

namespace pegfall {

class GameApp;

/// How autoplay aims the shooter. Every plan is played as a player would: a finger goes down,
/// drags, lifts, and the shooter pours until the next touch or until the balls run out.
struct AimPlan {
    enum class Kind {
        Angle,  ///< one drag turns the cup to `value` degrees (positive: to the right), then pour
        Swipe,  ///< swipe aiming; one drag slides the cup to x = `value`, then pour
        Sweep,  ///< bursts of balls at angles spread evenly from -45 to +45 degrees
        Random  ///< bursts of balls at seeded random angles within +-55 degrees
    };
    Kind kind = Kind::Sweep;
    double value = 0.0;

    /// Reads "angle:DEG", "swipe:X", "sweep" or "random"; nothing with `error` set otherwise.
    static std::optional<AimPlan> Parse(const std::string& text, std::string& error);
    std::string ToString() const;
};

/// What one autoplay run is asked to do.
struct AutoplayOptions {
    /// Progression index to play; none: the stored next level (highest level won + 1).
    std::optional<int> level;
    AimPlan aim;
    /// Seeds the aim of the "random" plan (the game's own random source is seeded by the app).
    uint64_t seed = 1;
    /// Game seconds after which the run gives up (outcome "timeout").
    double maxSeconds = 120.0;
    /// Scripted pointer input (an InputScript file) instead of the aim plan; the run still ends
    /// at the booked win or the failure.
    std::string inputFile;
    /// Play the CPI test maps (switched in as the debug pause screen does) instead of the normal ones.
    bool cpiMaps = false;
    /// Start the level by tapping the waiting board (true), or by calling OnGameStart directly
    /// when the scene has no start control.
    bool tapToStart = true;
    /// The engine's input system already holds a script to play (a replay): no tap, no aiming.
    bool scripted = false;
    /// The aim named in the result instead of the plan's (a replay names the recorded one).
    std::string aimLabel;
    /// A replay of a swipe plan: switch the shooter to swipe aiming before this frame.
    int64_t swipeAtFrame = -1;
};

/// What happened in one autoplay run. Times are game seconds since the start control.
struct AutoplayResult {
    /// The run reached a decision (success booked or failure) within the time budget.
    bool completed = false;
    /// Why the run could not be played (empty when it could).
    std::string error;
    int level = -1;
    int mapIndex = -1;
    std::string mapName;
    bool cpiMaps = false;
    std::string aim;
    /// "success", "fail", "timeout" or "interrupted" (a quit request: Ctrl-C, a TERM signal).
    std::string outcome = "timeout";
    int stars = 0;
    /// The goal's total: the summed weight of the balls that reached it.
    float score = 0.0f;
    /// The level's score value after the finale's chain multipliers.
    float finalScore = 0.0f;
    int ballLimit = 0;
    std::vector<double> shotTimes;
    double decisionSeconds = -1.0;
    double bookingSeconds = -1.0;
    int chainsBroken = 0;
    int chainCount = 0;
    bool colaExploded = false;
    int coinsEarned = 0;
    /// Everything the run stored was written (settings, profile, the win's booking); when not,
    /// saveError says what failed.
    bool saved = true;
    std::string saveError;
    /// The "GameState Changed" lines of the log, in order.
    std::vector<std::string> stateLog;
    /// Every error line of the log during the run.
    std::vector<std::string> errors;
    /// Game seconds simulated in the whole run (loading and waiting included) and frames run.
    double gameSeconds = 0.0;
    int64_t frames = 0;
    /// Live balls on the board per frame, from the start to the decision: mean and peak.
    double meanBalls = 0.0;
    int peakBalls = 0;
    /// Frames of the played run (start to end) whose physics load went over the frame budget:
    /// more than kTouchingPairBudget touching collider pairs. A count of the simulation's own
    /// work, so the same run gives the same figure on any machine (wall time would not). For
    /// scale: the game scene at its 750-ball cap holds about 2,660 touching pairs, and its whole
    /// frame takes about 8 ms without drawing and 21 ms with software drawing on the desktop
    /// build machine (bench_game_frame); 1,500 pairs is about 420 piled balls, leaving room for
    /// a phone that is slower than that machine.
    int framesOverBudget = 0;
    int peakTouchingPairs = 0;
    static constexpr int kTouchingPairBudget = 1500;
    /// Frame before which the shooter was switched to swipe aiming (-1: never), for replays.
    int64_t swipeAtFrame = -1;
    /// GameStateHash() when the run ended, 16 hex digits.
    std::string stateHash;

    /// One JSON object with every figure above.
    std::string ToJson() const;
};

/// Plays levels of the real game scene headless, from the start control to the booked win or
/// the failure, through scripted pointer input, and reports what happened.
class Autoplay {
public:
    /// Plays one level in an engine that `app` has set up (GameApp::SetUp): loads the first
    /// scene of the build list, waits for the game scene, moves to the asked level with the
    /// next / previous operations (which store nothing), taps to start, aims and pours, then
    /// runs frames until the win is booked, the level is lost or `maxSeconds` pass. Writes the
    /// settings store and the profile exactly as a real play does.
    static AutoplayResult Play(GameApp& app, const AutoplayOptions& options);

    /// Loads the first scene of the build list in an engine that `app` has set up and runs frames
    /// until the game scene's manager has started (at most 10 s of game time). The manager, or
    /// nullptr with `error` set.
    static Script::PegfallManager* OpenGameScene(GameApp& app, std::string& error);

    /// The command "pegfall autoplay ...": sets up `app`, plays, prints the result as one JSON
    /// line. 0 when the run completed, 1 when it could not be set up or ran out of time, 2 for a
    /// bad --aim, 3 when it completed but a save failed.
    static int Run(GameApp& app);

    /// Plays one run in a GameApp of its own, made from `base` with the run's seed and a fresh,
    /// empty data folder (removed afterwards), so the run starts as on a new installation and
    /// comes out the same in whatever process, and after whatever runs, it is played.
    static AutoplayResult PlayFresh(const CommandLine& base, const AutoplayOptions& options);

    /// "pegfall autoplay --batch FILE": every run of FILE, each through PlayFresh, one JSON result
    /// line per run on stdout (with its "run" index). 0 when the file was read (whatever the runs
    /// did), 2 when it is not a list of runs. Each run has an engine, a game state and a data
    /// folder of its own; what does not change between runs is kept for the whole batch: the
    /// parsed scene, template and asset files (Resources::LoadJson), the sound recipes and any
    /// clip once made (SoundBank), the type registry's field lists.
    static int RunBatch(const CommandLine& cl);
    /// The runs of a batch file: a JSON list of {"level", "cpi", "aim", "seed", "maxSeconds"}.
    static std::optional<std::vector<AutoplayOptions>> ParseBatch(const std::string& text, const std::string& source,
                                                                  std::string& error);
};

}  // namespace pegfall

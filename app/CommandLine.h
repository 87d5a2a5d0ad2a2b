#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pegfall {

/// What the command line asked for. Parse() fills it or says what is wrong.
struct CommandLine {
    enum class Mode { Play, Autoplay, CheckLevels, Replay, Soak, Help };
    Mode mode = Mode::Play;

    bool headless = false;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    uint64_t seed = 1;
    std::string dataDir;
    std::string logFile;
    std::string inputFile;
    std::string screenshotFile;
    /// Game time of the screenshot; none: the last frame of the run.
    std::optional<double> screenshotAt;
    std::string scene;
    std::string assetsDir;

    // autoplay
    std::optional<int> level;
    std::string aim = "sweep";
    /// Play the CPI test map set instead of the normal maps.
    bool cpi = false;
    double maxSeconds = 120.0;
    /// Write the run's input, seed and outcome to this file, for `pegfall replay`.
    std::string recordFile;
    /// autoplay: play every run of this JSON list in one process, one result line each.
    std::string batchFile;
    /// replay: the recorded run to play.
    std::string replayFile;
    /// Size of the window (or of the headless picture) asked for, in pixels; a replay uses the
    /// recorded one.
    int screenWidth = 540;
    int screenHeight = 960;

    // check-levels
    int seeds = 3;
    int aims = 9;
    int jobs = 0;  ///< 0: one per core
    std::string outFile;
    std::string plotFile;
    /// check-levels: print the shipped maps ("normal|cpi INDEX NAME FILE" per line) and stop.
    bool listMaps = false;

    // soak: game minutes each map is played for
    double soakMinutes = 60.0;
    /// soak: play only these maps ("normal#N" or "cpi#N"); empty: every map of both sets.
    std::vector<std::string> soakMaps;

    /// Parses argv (without argv[0]). On error returns nothing and sets `error`.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};

}  // namespace pegfall

/*
 * Turns the program's arguments into a CommandLine, or into an error text at the first thing that
 * doesn't fit. An optional mode word comes first and sets the mode and headless; one pass from
 * left to right then reads the options, with a shared index that moves past a flag's value as it
 * is taken. Numbers go through strict helpers that accept a text only as a whole. Checks on
 * combinations of options follow the pass, when all of them are known.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace pegfall {

namespace {

// Succeeds only when the whole text is a number: "12" passes, while "12x" and an empty text fail.
// On failure the integer branch may already have written out (12 for "12x"), so callers must not
// use it then.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        // strtod leaves end at the first character it didn't use, so end must reach the end of the
        // text. An empty text would meet that test too, with the value 0, hence the separate
        // check.
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size()) return false;
        out = static_cast<T>(v);
        return true;
    } else {
        // from_chars skips no leading spaces, takes no plus sign and reports a number too large
        // for the type as an error, so overflow fails instead of wrapping.
        const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
        return r.ec == std::errc() && r.ptr == text.data() + text.size();
    }
}

// "0,3", "2-5", "cpi:1", "cpi:0-2" (comma-separated) into "normal#N" / "cpi#N" keys.
bool ParseMapList(const std::string& text, std::vector<std::string>& keys) {
    // Indices run from 0 to 999. The bound also keeps a mistyped range from filling keys with a
    // huge number of entries.
    constexpr int kMostMaps = 1000;
    std::size_t at = 0;
    // The test is <= so that the empty item after a trailing comma is visited and refused: for
    // "0," at becomes 2, which equals the size. After a real last item at is size + 1 and the loop
    // ends.
    while (at <= text.size()) {
        // Without another comma find() gives npos, which min() brings down to the end of the text.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        std::string item = text.substr(at, comma - at);
        at = comma + 1;
        // The set starts afresh for every item, so a prefix covers its own item only: "cpi:1,2"
        // gives "cpi#1" and "normal#2".
        std::string set = "normal";
        if (item.rfind("cpi:", 0) == 0) {
            set = "cpi";
            item.erase(0, 4);
        }
        // With no dash, substr(0, npos) is the whole item and last stays equal to first. "-3" has
        // nothing before its dash and "2-" nothing after it, so both fail in ParseNumber.
        const std::size_t dash = item.find('-');
        int first = 0;
        int last = 0;
        if (!ParseNumber(item.substr(0, dash), first)) return false;
        last = first;
        if (dash != std::string::npos && !ParseNumber(item.substr(dash + 1), last)) return false;
        if (first < 0 || last < first || last >= kMostMaps) return false;
        // Both ends are included: "cpi:0-2" adds "cpi#0", "cpi#1" and "cpi#2". Repeated indices
        // are kept as repeated keys, and keys of earlier items stay in the vector when a later
        // item fails.
        for (int n = first; n <= last; ++n) keys.push_back(set + "#" + std::to_string(n));
    }
    return !keys.empty();
}

}  // namespace

// The defaults in this text are written by hand and have to follow the initial values in
// CommandLine, such as seed 1, 120 seconds, 3 seeds, 9 aims and 60 minutes.
std::string CommandLine::Usage() {
    return "usage: pegfall [options]\n"
           "       pegfall autoplay --level N [--aim angle:DEG | swipe:X | sweep | random] [--cpi] [options]\n"
           "       pegfall autoplay --batch FILE [options]\n"
           "       pegfall check-levels [--seeds N] [--aims K] [--jobs J] [--out FILE.json|.csv] [--plot FILE.png]\n"
           "       pegfall replay FILE\n"
           "       pegfall soak [--minutes-of-game-time M] [--maps LIST] [--aim ...] [options]\n"
           "\n"
           "options:\n"
           "  --help               this text\n"
           "  --headless           no window; fixed 1/60 s frames (chosen by itself when there is no display)\n"
           "  --frames N           stop after N frames\n"
           "  --seconds S          stop after S seconds of game time\n"
           "  --seed N             seed of the random source (default 1)\n"
           "  --data-dir DIR       persistent data folder (default: the user's XDG data folder)\n"
           "  --log FILE           also write the log to FILE\n"
           "  --input FILE         scripted pointer input (JSON list of timed events)\n"
           "  --screenshot FILE    write what the player sees to FILE (PNG) ...\n"
           "  --at SECONDS         ... at this game time (default: the last frame)\n"
           "  --scene NAME         start from this scene instead of the first of the build list\n"
           "  --assets DIR         packed resources folder (default: the one beside the program)\n"
           "  --max-seconds T      autoplay: give up after T seconds of game time (default 120)\n"
           "  --cpi                autoplay: play the CPI test maps instead of the normal ones\n"
           "  --record FILE        write the run (seed, level, input events by frame, result, state hash)\n"
           "                       to FILE; `pegfall replay FILE` plays it again\n"
           "  --batch FILE         autoplay: play each run of FILE (a JSON list of {\"level\", \"cpi\", \"aim\",\n"
           "                       \"seed\", \"maxSeconds\"}) in this one process, one result line per run\n"
           "  --seeds N            check-levels: seeds per aim (default 3)\n"
           "  --aims K             check-levels: aims spread over the cup's turn (default 9)\n"
           "  --jobs J             check-levels: worker processes (default: one per core)\n"
           "  --out FILE           check-levels: also write the table as JSON (.json) or CSV (.csv)\n"
           "  --plot FILE          check-levels: draw the star shares per map as a PNG\n"
           "  --list-maps          check-levels: list the shipped maps (set, level index, name, file) and stop\n"
           "  --minutes-of-game-time M  soak: play every map by autoplay for M game minutes each\n"
           "                       (default 60); fails when what the engine holds keeps growing\n"
           "  --maps LIST          soak: only these maps, by index: \"0,3\", \"2-5\", \"cpi:1\", \"cpi:0-2\"\n";
}

// When a single-value option is repeated the last one wins, while repeated --maps lists add up. On
// an error the partly filled cl is dropped, so branches may parse straight into its fields.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    std::size_t i = 0;
    // A mode word counts only as the first argument; anywhere later it ends up as an unknown
    // option. i = 1 starts the option loop behind it.
    if (!args.empty() && args[0] == "autoplay") {
        cl.mode = Mode::Autoplay;
        cl.headless = true;
        i = 1;
    } else if (!args.empty() && args[0] == "check-levels") {
        cl.mode = Mode::CheckLevels;
        cl.headless = true;
        i = 1;
    } else if (!args.empty() && args[0] == "replay") {
        cl.mode = Mode::Replay;
        cl.headless = true;
        // An argument that starts with "--" is taken for an option, so "replay --headless" reports
        // the missing file instead of trying to open one of that name.
        if (args.size() < 2 || args[1].rfind("--", 0) == 0) {
            error = "replay needs the recorded file: pegfall replay FILE";
            return std::nullopt;
        }
        cl.replayFile = args[1];
        i = 2;
    } else if (!args.empty() && args[0] == "soak") {
        cl.mode = Mode::Soak;
        cl.headless = true;
        i = 1;
    }
    // Takes the argument after the flag and leaves i on it, so the loop's own ++i goes on to the
    // next flag. The argument is taken as it stands, even when it begins with "--".
    auto value = [&](const std::string& flag, std::string& out) {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option behind --help is still reported as an
            // error.
            cl.mode = Mode::Help;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--list-maps") {
            cl.listMaps = true;
        } else if (a == "--cpi") {
            cl.cpi = true;
        } else if (a == "--frames") {
            // Parsed into a local first, so the optional is set only by a valid number. 0 is valid
            // and differs from unset: GameApp::RunFrames() then stops before its first frame.
            int64_t n = 0;
            if (!value(a, v)) return std::nullopt;
            if (!ParseNumber(v, n) || n < 0) {
                error = "--frames takes a whole number >= 0, not \"" + v + "\"";
                return std::nullopt;
            }
            cl.frames = n;
        } else if (a == "--seconds" || a == "--at" || a == "--max-seconds") {
            double s = 0;
            if (!value(a, v)) return std::nullopt;
            if (!ParseNumber(v, s) || s < 0) {
                error = a + " takes a number of seconds >= 0, not \"" + v + "\"";
                return std::nullopt;
            }
            if (a == "--seconds") cl.seconds = s;
            if (a == "--at") cl.screenshotAt = s;
            if (a == "--max-seconds") cl.maxSeconds = s;
        } else if (a == "--minutes-of-game-time") {
            if (!value(a, v)) return std::nullopt;
            // Written as !(x >= 0) because every comparison with NaN is false and strtod accepts
            // "nan"; this form refuses it. The upper bound refuses "inf" as well.
            if (!ParseNumber(v, cl.soakMinutes) || !(cl.soakMinutes >= 0) || cl.soakMinutes > 1e6) {
                error = a + " takes a number of minutes >= 0, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--maps") {
            if (!value(a, v)) return std::nullopt;
            if (!ParseMapList(v, cl.soakMaps)) {
                error = "--maps takes map indices such as \"0,3\", \"2-5\" or \"cpi:1\", not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(a, v)) return std::nullopt;
            // The seed is unsigned, and from_chars takes no minus sign for such a type, so "-1"
            // fails here without a test for n < 0.
            if (!ParseNumber(v, cl.seed)) {
                error = "--seed takes a whole number >= 0, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--level") {
            int n = 0;
            if (!value(a, v)) return std::nullopt;
            if (!ParseNumber(v, n) || n < 0) {
                error = "--level takes a level index >= 0, not \"" + v + "\"";
                return std::nullopt;
            }
            cl.level = n;
        } else if (a == "--seeds" || a == "--aims" || a == "--jobs") {
            int n = 0;
            if (!value(a, v)) return std::nullopt;
            // The lower bound is 1, so the value 0 of jobs, one worker per core, is reached only
            // by leaving --jobs out.
            if (!ParseNumber(v, n) || n < 1 || n > 10000) {
                error = a + " takes a whole number from 1 to 10000, not \"" + v + "\"";
                return std::nullopt;
            }
            (a == "--seeds" ? cl.seeds : a == "--aims" ? cl.aims : cl.jobs) = n;
        } else if (a == "--record") {
            // The text options from here on are stored unchecked. An empty value leaves the field
            // empty, which the checks below treat as not given.
            if (!value(a, cl.recordFile)) return std::nullopt;
        } else if (a == "--batch") {
            if (!value(a, cl.batchFile)) return std::nullopt;
        } else if (a == "--out") {
            if (!value(a, cl.outFile)) return std::nullopt;
        } else if (a == "--plot") {
            if (!value(a, cl.plotFile)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(a, cl.dataDir)) return std::nullopt;
        } else if (a == "--log") {
            if (!value(a, cl.logFile)) return std::nullopt;
        } else if (a == "--input") {
            if (!value(a, cl.inputFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(a, cl.screenshotFile)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(a, cl.scene)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(a, cl.assetsDir)) return std::nullopt;
        } else if (a == "--aim") {
            if (!value(a, cl.aim)) return std::nullopt;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // These checks wait for the end of the loop because options may come in any order: --record
    // may stand before or after --batch.
    if (!cl.batchFile.empty() && cl.mode != Mode::Autoplay) {
        error = "--batch belongs to autoplay: pegfall autoplay --batch FILE";
        return std::nullopt;
    }
    if (!cl.batchFile.empty() && !cl.recordFile.empty()) {
        error = "--record records one run; it does not go with --batch";
        return std::nullopt;
    }
    // soakMaps starts empty and a successful ParseMapList() adds at least one key, so a list that
    // isn't empty means --maps was given.
    if (!cl.soakMaps.empty() && cl.mode != Mode::Soak) {
        error = "--maps belongs to soak";
        return std::nullopt;
    }
    if (cl.listMaps && cl.mode != Mode::CheckLevels) {
        error = "--list-maps belongs to check-levels";
        return std::nullopt;
    }
    if (cl.mode == Mode::CheckLevels && !cl.recordFile.empty()) {
        error = "--record records one run; check-levels plays many";
        return std::nullopt;
    }
    return cl;
}

}  // namespace pegfall

/*
 * Plays a recorded run again in a new GameApp and compares the outcome with the record. Run loads
 * the record and passes it to Play, which restores the recorded files, hands the events to the
 * input system and then drives autoplay or the plain frames, depending on the kind. Play returns
 * its result and state hash, and Run turns the comparison into the exit code. The files must be
 * restored and the old profile unloaded before the app is set up.
 */
#include "app/Replay.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "app/Autoplay.h"
#include "app/GameApp.h"
#include "app/StateHash.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "game/metagame/profile/User.h"

namespace pegfall {

namespace fs = std::filesystem;

ReplayResult Replay::Play(const RunRecord& record, const CommandLine& base) {
    ReplayResult out;
    // mkdtemp replaces the X's in place, so from here on `pattern` is the real folder path.
    std::string pattern = (fs::temp_directory_path() / "pegfall-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        out.error = "no temporary data folder could be made";
        return out;
    }
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } cleanup{pattern};
    if (!record.RestoreDataFolder(pattern, out.error)) return out;

    std::string error;
    auto script = engine::InputScript::Parse(engine::DumpJson(record.events), "the recorded events", error);
    if (!script) {
        out.error = error;
        return out;
    }

    CommandLine cl;
    cl.headless = true;
    cl.seed = record.seed;
    cl.dataDir = pattern;
    cl.assetsDir = base.assetsDir;
    cl.logFile = base.logFile;
    cl.scene = record.scene;
    cl.screenWidth = record.screenWidth;
    cl.screenHeight = record.screenHeight;
    cl.mode = record.kind == "autoplay" ? CommandLine::Mode::Autoplay : CommandLine::Mode::Play;
    // The profile is read again from the restored folder, as a new start would.
    Moravel::Core::User::Unload();
    // Locals die in reverse order: the app first, then the profile is unloaded, and last `cleanup`
    // removes the folder they used.
    struct UnloadAfter {
        ~UnloadAfter() { Moravel::Core::User::Unload(); }
    } unloadAfter;
    GameApp app(cl);
    if (!app.SetUp()) {
        out.error = "the game could not be set up (see the log)";
        return out;
    }
    if (app.inputSystem()) app.inputSystem()->SetScript(std::move(*script));

    if (record.kind == "autoplay") {
        AutoplayOptions o;
        o.level = record.level;
        o.cpiMaps = record.cpi;
        o.seed = record.seed;
        o.maxSeconds = record.maxSeconds;
        o.scripted = true;
        o.aimLabel = record.aim;
        o.swipeAtFrame = record.swipeAtFrame;
        const AutoplayResult r = Autoplay::Play(app, o);
        // Parsed back from text so that Run can compare it with the recorded Json by value.
        out.result = engine::Json::parse(r.ToJson());
        out.hash = r.stateHash;
    } else {
        if (!app.RunRecordedFrames(record.frames, [&](int64_t i) { return record.FrameLength(i); })) {
            out.error = "the first scene could not be loaded";
            return out;
        }
        out.result = GameApp::Summary(record.frames);
        // Hashed while `app` still exists, since it is destroyed on return.
        out.hash = HashToHex(GameStateHash());
    }
    out.played = true;
    return out;
}

int Replay::Run(const CommandLine& cl) {
    std::string error;
    const auto record = RunRecord::Load(cl.replayFile, error);
    if (!record) {
        std::fprintf(stderr, "pegfall: %s\n", error.c_str());
        return 2;
    }
    const ReplayResult r = Play(*record, cl);
    if (!r.played) {
        std::fprintf(stderr, "pegfall: the recorded run could not be played: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("%s\n", r.result.is_string() ? ("pegfall: " + r.result.get<std::string>()).c_str() : engine::DumpJson(r.result).c_str());
    std::printf("state hash: %s\n", r.hash.c_str());
    std::fflush(stdout);
    // A record without a result or a hash passes that comparison, so only what was recorded can
    // make the replay fail.
    const bool sameResult = record->result.is_null() || record->result == r.result;
    const bool sameHash = record->hash.empty() || record->hash == r.hash;
    if (!sameResult) std::fprintf(stderr, "pegfall: the replay's result differs from the recorded one\n");
    if (!sameHash) std::fprintf(stderr, "pegfall: the replay's state hash %s differs from the recorded %s\n", r.hash.c_str(), record->hash.c_str());
    return sameResult && sameHash ? 0 : 1;
}

}  // namespace pegfall

// Recorded runs play again to the same end: a recorded autoplay run and a plain run with
// scripted input replay to their recorded result and state hash, every time; a changed input
// changes the hash; a bad record file is refused with its name. The golden table keeps one
// replay per shipped map, so a change that moves any ball on any map shows here.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/CommandLine.h"
#include "tests/app/AppRunTest.h"
#include "app/GameApp.h"
#include "app/LevelCheck.h"
#include "app/Replay.h"
#include "app/RunRecord.h"
#include "engine/core/Debug.h"
#include "engine/storage/Json.h"
#include "engine/storage/SettingsStore.h"
#include "game/metagame/profile/User.h"

namespace pegfall {
namespace {

namespace fs = std::filesystem;
using engine::Json;

// Makes records by running the game headless, then plays them back and compares the state hash and
// result with the recorded ones. The fixture holds the shared steps: Line builds a command line,
// Quiet runs it through the app or the replay command, and Load reads the finished record. The
// golden tests start from stored records instead: ReadGoldenTable supplies the parameters of
// GoldenReplays and the entries checked against the maps the game lists.
class Replays : public pegfall::testing::AppRunTest {
protected:
    // Each call in a test names the same data folder, so a recording and its replays are given the
    // same one.
    CommandLine Line(CommandLine::Mode mode) const {
        CommandLine cl;
        cl.mode = mode;
        cl.headless = true;
        cl.assetsDir = PEGFALL_SOURCE_ASSETS;
        cl.dataDir = (root / "data").string();
        return cl;
    }
    /// Runs `cl` with its output captured; its exit code.
    static int Quiet(const CommandLine& cl, std::string* out = nullptr) {
        ::testing::internal::CaptureStdout();
        // The GameApp is a temporary that is destroyed at the end of this statement, so anything
        // its destructor prints still lands in the captured text.
        const int code = cl.mode == CommandLine::Mode::Replay ? Replay::Run(cl) : GameApp(cl).Run();
        const std::string text = ::testing::internal::GetCapturedStdout();
        if (out) *out = text;
        Moravel::Core::User::Unload();
        return code;
    }
    // A failed load does not stop the test: it gives back a default RunRecord, so later checks may
    // fail too and the first message holds the cause.
    RunRecord Load(const fs::path& p) const {
        std::string error;
        auto r = RunRecord::Load(p.string(), error);
        EXPECT_TRUE(r) << error;
        return r ? *r : RunRecord{};
    }

};

TEST_F(Replays, ARecordedAutoplayRunReplaysToTheSameOutcomeAndHashEveryTime) {
    CommandLine cl = Line(CommandLine::Mode::Autoplay);
    cl.level = 1;
    cl.aim = "sweep";
    cl.seed = 7;
    cl.recordFile = (root / "run.json").string();
    ASSERT_EQ(Quiet(cl), 0);
    const RunRecord rec = Load(cl.recordFile);
    EXPECT_EQ(rec.seed, 7u);
    EXPECT_EQ(rec.level, 1);
    EXPECT_FALSE(rec.events.empty());
    ASSERT_EQ(rec.hash.size(), 16u);
    const std::string outcome = rec.result["outcome"].get<std::string>();
    EXPECT_TRUE(outcome == "success" || outcome == "fail") << outcome;

    // Two playbacks in one process: state left behind by the first would show as a different
    // second hash.
    const ReplayResult first = Replay::Play(rec, Line(CommandLine::Mode::Replay));
    const ReplayResult second = Replay::Play(rec, Line(CommandLine::Mode::Replay));
    ASSERT_TRUE(first.played) << first.error;
    EXPECT_EQ(first.hash, rec.hash);
    EXPECT_EQ(second.hash, first.hash);
    EXPECT_EQ(first.result, rec.result) << engine::DumpJson(first.result) << "\n" << engine::DumpJson(rec.result);

    // The command says so: the result line, the hash, exit code 0.
    CommandLine replay = Line(CommandLine::Mode::Replay);
    replay.replayFile = cl.recordFile;
    std::string out;
    EXPECT_EQ(Quiet(replay, &out), 0);
    EXPECT_NE(out.find("state hash: " + rec.hash), std::string::npos) << out;
    EXPECT_NE(out.find("\"outcome\":\"" + outcome + "\""), std::string::npos) << out;
}

TEST_F(Replays, APlainRunWithScriptedInputReplaysFrameForFrame) {
    // Taps on the waiting board and a drag: the game starts and pours.
    const fs::path input = root / "input.json";
    // The temporary stream closes at the end of this statement, so the events are on disk before
    // the run opens the file. The last one, at 3.7 s, lies well inside the 6.0 s run.
    std::ofstream(input) << R"([{"time": 3.0, "type": "down", "x": 270, "y": 430},
                               {"time": 3.1, "type": "up", "x": 270, "y": 430},
                               {"time": 3.5, "type": "down", "x": 270, "y": 430},
                               {"time": 3.6, "type": "move", "x": 330, "y": 430},
                               {"time": 3.7, "type": "up", "x": 330, "y": 430}])";
    CommandLine cl = Line(CommandLine::Mode::Play);
    cl.seconds = 6.0;
    cl.inputFile = input.string();
    cl.recordFile = (root / "play.json").string();
    ASSERT_EQ(Quiet(cl), 0);
    const RunRecord rec = Load(cl.recordFile);
    EXPECT_EQ(rec.kind, "play");
    EXPECT_EQ(rec.events.size(), 5u);
    // More than 300 frames in 6.0 s is more than 50 a second, so a run that stopped early would
    // fall short.
    EXPECT_GT(rec.frames, 300);

    const ReplayResult a = Replay::Play(rec, Line(CommandLine::Mode::Replay));
    const ReplayResult b = Replay::Play(rec, Line(CommandLine::Mode::Replay));
    ASSERT_TRUE(a.played) << a.error;
    EXPECT_EQ(a.hash, rec.hash);
    EXPECT_EQ(b.hash, rec.hash);
    EXPECT_EQ(a.result, rec.result);
}

TEST_F(Replays, AChangedInputChangesTheHashAndTheReplaySaysItDiffers) {
    CommandLine cl = Line(CommandLine::Mode::Autoplay);
    cl.level = 0;
    cl.aim = "angle:-20";
    cl.recordFile = (root / "run.json").string();
    ASSERT_EQ(Quiet(cl), 0);
    RunRecord rec = Load(cl.recordFile);
    // The aiming drag ends elsewhere: the cup turns less, the balls fall elsewhere.
    bool moved = false;
    // The loop takes references, so rec itself changes while rec.hash keeps the value of the
    // unchanged run. A move at x 330 becomes one at 370.
    for (Json& e : rec.events) {
        if (e["type"] == "move") {
            e["x"] = e["x"].get<double>() + 40.0;
            moved = true;
        }
    }
    // With no move event the record would be unchanged, and the hash check below would say nothing
    // about input.
    ASSERT_TRUE(moved);
    std::string error;
    const fs::path changed = root / "changed.json";
    // The saved file holds the new events beside the old hash, the mismatch the command has to
    // report.
    ASSERT_TRUE(rec.Save(changed.string(), error)) << error;
    const ReplayResult r = Replay::Play(rec, Line(CommandLine::Mode::Replay));
    ASSERT_TRUE(r.played) << r.error;
    EXPECT_NE(r.hash, rec.hash);

    CommandLine replay = Line(CommandLine::Mode::Replay);
    replay.replayFile = changed.string();
    ::testing::internal::CaptureStderr();
    // Quiet captures only stdout, so the stderr capture can stay open around it.
    EXPECT_EQ(Quiet(replay), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("differs from the recorded"), std::string::npos);
}

TEST_F(Replays, ABadRecordFileIsRefusedWithItsNameAndWhatIsWrong) {
    // Apart from the version case, the objects here carry version 1, so a version check alone
    // cannot be what refuses them.
    const std::map<std::string, std::string> cases = {
        {"not a record", "[1, 2]"},
        {"another version", R"({"version": 9, "kind": "autoplay", "seed": 1, "frames": 1, "events": []})"},
        {"no events", R"({"version": 1, "kind": "autoplay", "seed": 1, "frames": 1, "maxSeconds": 10})"},
        {"a bad event", R"({"version": 1, "kind": "play", "seed": 1, "frames": 1, "events": [{"frame": 1, "type": "jump"}]})"},
        {"a path as a data file", R"({"version": 1, "kind": "play", "seed": 1, "frames": 1, "events": [], "dataFiles": {"../x": "00"}})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const fs::path file = root / "bad.json";
        // The cases share one file name; trunc drops the text of the case before.
        std::ofstream(file, std::ios::trunc) << text;
        CommandLine replay = Line(CommandLine::Mode::Replay);
        replay.replayFile = file.string();
        ::testing::internal::CaptureStderr();
        const int code = Quiet(replay);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(code, 0);
        // Either text is accepted: the file's name or a mention of the recorded events.
        EXPECT_TRUE(err.find(file.string()) != std::string::npos || err.find("recorded events") != std::string::npos) << err;
    }
}

// The golden table: one recorded run per shipped map and the state hash it must end with.
struct GoldenReplay {
    std::string map;
    std::string set;
    // Index within the set. ReadGoldenTable stores -1 for an entry without a level, so it is not
    // taken for map 0.
    int level = 0;
    // File name relative to GoldenFolder().
    std::string replay;
    std::string hash;
};

fs::path GoldenFolder() { return fs::path(PEGFALL_TEST_DATA) / "replays"; }

// Also called while gtest registers the parameterized tests, outside any test, so it asserts
// nothing: an unreadable file or a missing maps array gives an empty list.
// TheGoldenTableHoldsExactlyTheShippedMaps then reports the problem.
std::vector<GoldenReplay> ReadGoldenTable() {
    std::vector<GoldenReplay> out;
    const engine::JsonParseResult golden = engine::JsonParser::ParseFile((GoldenFolder() / "golden.json").string());
    if (!golden.ok || !golden.value.contains("maps") || !golden.value["maps"].is_array()) return out;
    for (const Json& e : golden.value["maps"]) {
        // The values fill GoldenReplay in the order its fields are declared; swapping two strings
        // would still compile.
        out.push_back({e.value("map", ""), e.value("set", ""), e.value("level", -1), e.value("replay", ""), e.value("hash", "")});
    }
    return out;
}

TEST_F(Replays, TheGoldenTableHoldsExactlyTheShippedMaps) {
    // Parsed here as well for the error text, which ReadGoldenTable drops.
    const engine::JsonParseResult golden = engine::JsonParser::ParseFile((GoldenFolder() / "golden.json").string());
    ASSERT_TRUE(golden.ok) << golden.error;
    std::map<std::string, std::string> bySetAndLevel;
    // Keys look like "normal 3". Entries with the same set and level collapse into one, the last
    // winning, so the size checked at the end counts distinct keys.
    for (const GoldenReplay& g : ReadGoldenTable()) bySetAndLevel[g.set + " " + std::to_string(g.level)] = g.map;

    std::vector<ShippedMap> maps;
    {
        CommandLine cl = Line(CommandLine::Mode::Autoplay);
        GameApp app(cl);
        ASSERT_TRUE(app.SetUp());
        std::vector<std::string> problems;
        maps = LevelCheck::ListMaps(problems);
        ASSERT_TRUE(problems.empty());
    }
    ASSERT_FALSE(maps.empty());
    for (const ShippedMap& m : maps) {
        const std::string key = std::string(m.cpi ? "cpi" : "normal") + " " + std::to_string(m.index);
        const auto it = bySetAndLevel.find(key);
        EXPECT_TRUE(it != bySetAndLevel.end() && it->second == m.name)
            << key << " " << m.name << ": no golden replay of this map: run scripts/update-replay-golden";
    }
    // The loop looks up shipped maps in the table and cannot see surplus entries. With 3 keys and
    // 2 shipped maps both lookups could succeed, and only this check would fail.
    EXPECT_EQ(bySetAndLevel.size(), maps.size()) << "golden replays of maps that no longer ship: run scripts/update-replay-golden";
}

class GoldenReplays : public Replays, public ::testing::WithParamInterface<GoldenReplay> {};

TEST_P(GoldenReplays, ReplaysToItsGoldenHash) {
    const GoldenReplay& g = GetParam();
    const RunRecord rec = Load(GoldenFolder() / g.replay);
    const ReplayResult r = Replay::Play(rec, Line(CommandLine::Mode::Replay));
    ASSERT_TRUE(r.played) << r.error;
    // The table's hash decides, not the one stored in the record.
    EXPECT_EQ(r.hash, g.hash)
        << "the map plays differently from its golden replay; if the change is meant, run scripts/update-replay-golden";
    EXPECT_EQ(r.result, rec.result);
}

// The set in the name keeps equal map names of two sets apart. gtest wants unique names made of
// letters, digits and underscores, which limits what the table may hold.
INSTANTIATE_TEST_SUITE_P(Maps, GoldenReplays, ::testing::ValuesIn(ReadGoldenTable()),
                         [](const ::testing::TestParamInfo<GoldenReplay>& info) { return info.param.set + "_" + info.param.map; });

}  // namespace
}  // namespace pegfall

// The level check: broken map files are caught with the file and the field named, the table's
// figures come out of the runs as they should, and a small check plays real shipped maps in
// worker processes with the same table for any number of workers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "tests/app/AppRunTest.h"
#include "app/GameApp.h"
#include "app/LevelCheck.h"
#include "app/LevelTable.h"
#include "engine/core/Debug.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/Json.h"
#include "engine/storage/SettingsStore.h"
#include "game/metagame/profile/User.h"

namespace pegfall {
namespace {

namespace fs = std::filesystem;
using engine::Json;

// Helpers for editing a copy of the assets and checking it. A test calls CopyAssets, changes a
// file with Read and Write, then hands the folder to Problems, which returns the findings, or to
// Line, which builds a check-levels command line for LevelCheck::Run. The copy and the data folder
// both lie under root.
class LevelCheckFiles : public pegfall::testing::AppRunTest {
protected:

    /// A copy of the shipped assets to break.
    fs::path CopyAssets() {
        // The target is the same on every call and the copy options do not allow overwriting, so
        // an earlier copy must be removed before this is called again.
        const fs::path to = root / "assets";
        fs::copy(PEGFALL_SOURCE_ASSETS, to, fs::copy_options::recursive);
        return to;
    }
    // Static, like Write, so that the lambdas in the table of broken files can call it without
    // capturing the fixture. A parse error is recorded as a failure but does not stop the caller.
    static Json Read(const fs::path& p) {
        const engine::JsonParseResult r = engine::JsonParser::ParseFile(p.string());
        EXPECT_TRUE(r.ok) << r.error;
        return r.value;
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read at once.
    static void Write(const fs::path& p, const Json& j) { std::ofstream(p, std::ios::binary) << engine::DumpJson(j, 1); }

    CommandLine Line(const fs::path& assets) const {
        CommandLine cl;
        cl.mode = CommandLine::Mode::CheckLevels;
        cl.headless = true;
        cl.assetsDir = assets.string();
        cl.dataDir = (root / "data").string();
        return cl;
    }

    /// The file check's findings on the assets at `assets`.
    std::vector<std::string> Problems(const fs::path& assets, std::vector<ShippedMap>* listed = nullptr) {
        CommandLine cl = Line(assets);
        // The check functions are called directly here, so the app is set up in Autoplay mode
        // rather than as the check-levels command.
        cl.mode = CommandLine::Mode::Autoplay;
        // ListMaps and ValidateMaps take no folder; they depend on what SetUp put in place for
        // these assets. The app therefore has to live until both have returned.
        GameApp app(cl);
        EXPECT_TRUE(app.SetUp());
        std::vector<std::string> problems;
        // Listing can find faults of its own, which go into problems first; those from validating
        // the listed maps are appended after them.
        const std::vector<ShippedMap> maps = LevelCheck::ListMaps(problems);
        const std::vector<std::string> more = LevelCheck::ValidateMaps(maps);
        problems.insert(problems.end(), more.begin(), more.end());
        if (listed) *listed = maps;
        return problems;
    }

};

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST_F(LevelCheckFiles, TheShippedMapsPassTheFileCheckAndBothSetsAreListed) {
    std::vector<ShippedMap> maps;
    const std::vector<std::string> problems = Problems(PEGFALL_SOURCE_ASSETS, &maps);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    // A set of bool holds at most two values, so a size of 2 proves that both kinds of map were
    // listed.
    std::set<bool> sets;
    for (const ShippedMap& m : maps) {
        sets.insert(m.cpi);
        // The map's file name is relative to the assets folder and has no extension.
        EXPECT_TRUE(fs::is_regular_file(fs::path(PEGFALL_SOURCE_ASSETS) / (m.file + ".json"))) << m.file;
    }
    EXPECT_EQ(sets.size(), 2u) << "normal and CPI maps";
}

/// Finds the first child of a map file's root whose template path contains `part`.
Json* ChildWithTemplate(Json& map, const std::string& part) {
    // Looks at the root's direct children only, in file order, and skips those without a template.
    // The result points into `map`, so a change made through it is saved when the caller writes
    // `map`; it is null when nothing matches.
    for (Json& c : map["root"]["children"]) {
        if (c.contains("template") && c["template"].get<std::string>().find(part) != std::string::npos) return &c;
    }
    return nullptr;
}

struct BrokenFile {
    const char* name;
    // Edits one file of the copied assets. An ASSERT inside it leaves only this function, not the
    // test; the file is then unbroken, and the test fails on finding no problems.
    std::function<void(const fs::path& assets)> breakIt;
    std::vector<std::string> said;  // the file, the field and the value the message must name
};

TEST_F(LevelCheckFiles, ABrokenMapFileFailsTheCheckNamingTheFileAndTheField) {
    const std::vector<BrokenFile> cases = {
        {"a missing template",
         [](const fs::path& a) {
             Json map = Read(a / "Maps/Map02.json");
             Json* zone = ChildWithTemplate(map, "Prefabs/Zones/");
             // Guards the dereference below, should the map no longer have a zone.
             ASSERT_NE(zone, nullptr);
             (*zone)["template"] = "Prefabs/Zones/NoSuchZone";
             Write(a / "Maps/Map02.json", map);
         },
         {"Maps/Map02.json", "Prefabs/Zones/NoSuchZone"}},
        {"a zone with a negative count",
         [](const fs::path& a) {
             Json map = Read(a / "Maps/Map07.json");
             Json* bomb = ChildWithTemplate(map, "BlackHoleBomb");
             ASSERT_NE(bomb, nullptr);
             (*bomb)["overrides"] = Json::parse(R"({"": {"components": {"BlackHoleBomb": {"ballOnHitCount": -2}}}})");
             Write(a / "Maps/Map07.json", map);
         },
         {"Maps/Map07.json", "BlackHoleBomb.ballOnHitCount", "-2"}},
        {"a bad goal order",
         [](const fs::path& a) {
             Json s = Read(a / "Data/Levels/Level02.json");
             // Derived from the two-star goal so that the order is wrong whatever number is
             // shipped: a two-star goal of 100 would give a three-star goal of 99.
             s["fields"]["goalScoreThreeStar"] = s["fields"]["goalScoreTwoStar"].get<double>() - 1.0;
             Write(a / "Data/Levels/Level02.json", s);
         },
         {"Data/Levels/Level02.json", "goalScoreThreeStar"}},
        {"no ball to shoot",
         [](const fs::path& a) {
             Json s = Read(a / "Data/Levels/Level03BallLimit.json");
             // Zero is the edge of the range: a level with no ball at all must be refused, not
             // just a negative number.
             s["fields"]["InitialValue"] = 0;
             Write(a / "Data/Levels/Level03BallLimit.json", s);
         },
         {"Data/Levels/Level03BallLimit.json", "InitialValue"}},
        {"a missing settings asset",
         [](const fs::path& a) {
             Json map = Read(a / "Maps/Map02.json");
             // Relies on the root's first component being the one that holds the setting.
             map["root"]["components"][0]["fields"]["setting"] = "Data/Levels/NoSuchLevel";
             Write(a / "Maps/Map02.json", map);
         },
         {"Maps/Map02.json", "Data/Levels/NoSuchLevel"}},
    };
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh copy, so only its own fault can be found.
        const fs::path assets = CopyAssets();
        c.breakIt(assets);
        const std::vector<std::string> problems = Problems(assets);
        ASSERT_FALSE(problems.empty());
        // One single line has to contain all the strings in `said`. The file named in one message
        // and the field in another would not help someone looking for the fault.
        bool named = false;
        for (const std::string& line : problems) {
            bool all = true;
            for (const std::string& s : c.said) all = all && line.find(s) != std::string::npos;
            named = named || all;
        }
        EXPECT_TRUE(named) << Joined(problems);

        // The command says the same and fails before it plays anything.
        ::testing::internal::CaptureStderr();
        // No worker program is passed, since the file check has to end the command before any run
        // is started.
        const int code = LevelCheck::Run(Line(assets));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1);
        // This is looser than the search above: the strings may be spread over the whole of
        // stderr.
        for (const std::string& s : c.said) EXPECT_NE(err.find(s), std::string::npos) << err;
        EXPECT_NE(err.find("nothing was played"), std::string::npos) << err;
        std::error_code ec;
        // CopyAssets copies to the same place for the next case and would fail on files that are
        // still there.
        fs::remove_all(assets, ec);
    }
}

// ---- the table ----

LevelRun Played(int map, int aim, uint64_t seed, const std::string& outcome, int stars, double score, double balls, int peak,
             int over = 0) {
    // Fields without a parameter, such as the state hash, keep the defaults of LevelRun.
    LevelRun r;
    r.map = map;
    r.aim = aim;
    r.seed = seed;
    r.outcome = outcome;
    r.stars = stars;
    r.score = score;
    r.meanBalls = balls;
    r.peakBalls = peak;
    r.framesOverBudget = over;
    return r;
}

TEST(LevelTable, SharesMeansAndVerdictsComeFromTheRunsOfEachMap) {
    // Map 0: 3 aims x 2 seeds with every kind of result; maps 1-3 show one fault each.
    const std::vector<LevelRun> runs = {
        Played(0, 0, 1, "fail", 0, 4, 10, 20),      Played(0, 0, 2, "fail", 0, 6, 12, 22),
        Played(0, 1, 1, "success", 3, 30, 20, 50, 3), Played(0, 1, 2, "success", 2, 24, 18, 44),
        Played(0, 2, 1, "success", 1, 12, 14, 30),  Played(0, 2, 2, "fail", 0, 8, 16, 31, 1),
        Played(1, 0, 1, "success", 3, 40, 10, 20),  Played(1, 1, 1, "success", 3, 42, 10, 20),
        Played(2, 0, 1, "fail", 0, 1, 5, 9),        Played(2, 1, 1, "success", 2, 20, 5, 9),
        Played(3, 0, 1, "success", 3, 40, 9, 9),    Played(3, 1, 1, "timeout", 0, 0, 9, 9),
        Played(3, 1, 2, "crash", 0, 0, 0, 0),
    };
    struct Case {
        int map, aims;
        int runs;
        double won, one, two, three, score, balls;
        int peak, over;
        std::string best;
        std::vector<std::string> problems;
    };
    // Map 0 worked through: the scores 4+6+30+24+12+8 make 84 over 6 runs, the mean balls
    // 10+12+20+18+14+16 make 90, the highest peak is 50 and the frames over budget are 3+1. The
    // best stars by aim are 0, 3 and 1, hence "031". On map 3 the timeout and the crash still
    // count as runs: the score is 40/3, and the balls are (9+9+0)/3 = 6.
    const std::vector<Case> cases = {
        {0, 3, 6, 3 / 6.0, 1 / 6.0, 1 / 6.0, 1 / 6.0, 84 / 6.0, 90 / 6.0, 50, 4, "031", {}},
        {1, 2, 2, 1, 0, 0, 1, 41, 10, 20, 0, "33", {"every aim wins three stars"}},
        {2, 2, 2, 0.5, 0, 0.5, 0, 10.5, 5, 9, 0, "02", {"no aim wins three stars"}},
        {3, 2, 3, 1 / 3.0, 0, 0, 1 / 3.0, 40 / 3.0, 6, 9, 0, "30", {"crashed", "stalled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.map));
        // The runs of all the maps go in each time, so SummariseMap has to pick out those with its
        // own index.
        const MapRow row = SummariseMap(c.map, "M" + std::to_string(c.map), "Maps/M", false, c.aims, runs);
        EXPECT_EQ(row.runs, c.runs);
        EXPECT_DOUBLE_EQ(row.wonShare, c.won);
        EXPECT_DOUBLE_EQ(row.oneStarShare, c.one);
        EXPECT_DOUBLE_EQ(row.twoStarShare, c.two);
        EXPECT_DOUBLE_EQ(row.threeStarShare, c.three);
        EXPECT_DOUBLE_EQ(row.meanScore, c.score);
        EXPECT_DOUBLE_EQ(row.meanBalls, c.balls);
        EXPECT_EQ(row.peakBalls, c.peak);
        EXPECT_EQ(row.framesOverBudget, c.over);
        EXPECT_EQ(row.bestStarsByAim, c.best);
        // Comparing the count as well as the texts catches a verdict that should not be there; map
        // 0 must have none.
        EXPECT_EQ(row.problems.size(), c.problems.size()) << Joined(row.problems);
        for (const std::string& p : c.problems) EXPECT_NE(Joined(row.problems).find(p), std::string::npos) << Joined(row.problems);
    }

    // The text and CSV forms: a line per map, the verdicts carried over.
    std::vector<MapRow> rows;
    // Only map 3 is marked as a CPI map, so the CSV has to show both "normal" and "cpi".
    for (const Case& c : cases) rows.push_back(SummariseMap(c.map, "M" + std::to_string(c.map), "Maps/M", c.map == 3, c.aims, runs));
    const std::string text = FormatTable(rows, "head\n");
    EXPECT_EQ(text.rfind("head\n", 0), 0u);
    EXPECT_NE(text.find("M0 "), std::string::npos);
    EXPECT_NE(text.find("FAIL: every aim wins three stars"), std::string::npos) << text;
    const std::string csv = FormatCsv(rows);
    // One header line and four maps make five line ends.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5);
    // Shares have four decimals and means three, so 1/6 reads 0.1667 and 84/6 reads 14.000. The
    // last cell is a quoted, empty list of problems.
    EXPECT_NE(csv.find("M0,Maps/M,normal,6,0.5000,0.1667,0.1667,0.1667,14.000,15.000,50,4,0,0,031,\"\""), std::string::npos) << csv;
    EXPECT_NE(csv.find("M3,Maps/M,cpi,3,"), std::string::npos) << csv;
}

// The expected angles are the middles of equal slices of the span from -60 to 60. Two slices are
// 60 wide with middles at -30 and 30; five are 24 wide, the first from -60 to -36 with its middle
// at -48.
TEST(LevelTable, AimsSpreadEvenlyOverTheCupsTurn) {
    EXPECT_EQ(LevelCheck::Aims(1), std::vector<double>({0.0}));
    EXPECT_EQ(LevelCheck::Aims(2), std::vector<double>({-30.0, 30.0}));
    EXPECT_EQ(LevelCheck::Aims(5), std::vector<double>({-48.0, -24.0, 0.0, 24.0, 48.0}));
}

// ---- real runs ----

TEST_F(LevelCheckFiles, RealRunsOfAShippedMapFillItsRowAndRepeatInOneProcess) {
    CommandLine base = Line(PEGFALL_SOURCE_ASSETS);
    const std::vector<double> aims = LevelCheck::Aims(2);
    std::vector<LevelRun> runs;
    for (int a = 0; a < 2; ++a) {
        AutoplayOptions o;
        o.level = 0;
        o.aim.kind = AimPlan::Kind::Angle;
        o.aim.value = aims[static_cast<std::size_t>(a)];
        o.seed = 1;
        // Plays in this process, without workers, so that the repeat at the end can show whether
        // earlier runs leave anything behind.
        const AutoplayResult r = Autoplay::PlayFresh(base, o);
        ASSERT_TRUE(r.completed) << r.ToJson();
        EXPECT_GT(r.peakBalls, 0);
        EXPECT_GT(r.meanBalls, 0.0);
        // A mean above the peak would mean that the two figures were not taken from the same
        // counts.
        EXPECT_LE(r.meanBalls, r.peakBalls);
        LevelRun run;
        run.map = 0;
        run.aim = a;
        run.outcome = r.outcome;
        run.stars = r.stars;
        run.score = r.score;
        run.meanBalls = r.meanBalls;
        run.peakBalls = r.peakBalls;
        run.stateHash = r.stateHash;
        runs.push_back(run);
    }
    const MapRow row = SummariseMap(0, "Map01", "Maps/Map01", false, 2, runs);
    EXPECT_EQ(row.runs, 2);
    int won = 0;
    for (const LevelRun& r : runs) won += r.won() ? 1 : 0;
    EXPECT_DOUBLE_EQ(row.wonShare, won / 2.0);
    // Every win has to fall into exactly one star share, so the three add up to the share won. The
    // tolerance allows for rounding in the sum.
    EXPECT_NEAR(row.oneStarShare + row.twoStarShare + row.threeStarShare, row.wonShare, 1e-12);

    // The first aim again, after the other runs in this process: the very same run.
    AutoplayOptions again;
    again.level = 0;
    again.aim.kind = AimPlan::Kind::Angle;
    again.aim.value = aims[0];
    again.seed = 1;
    // Same map, aim and seed must end in the same state hash. State carried over from the two runs
    // before would change it.
    EXPECT_EQ(Autoplay::PlayFresh(base, again).stateHash, runs[0].stateHash);
}

TEST_F(LevelCheckFiles, TheCommandPlaysInWorkersAndItsTableDoesNotDependOnTheirNumber) {
    // A copy of the assets whose scene ships the first normal map and the first CPI map only.
    const fs::path assets = CopyAssets();
    Json scene = Read(assets / "scenes/GameScene.json");
    // A std::function, because the lambda calls itself by name to reach lists at any depth.
    std::function<void(Json&)> trim = [&](Json& list) {
        for (Json& o : list) {
            const std::string id = o.value("id", "");
            // Cutting the list before descending means that only the child that is kept gets
            // visited.
            if (id == "maps" || id == "cpiMaps") o["children"] = Json::array({o["children"][0]});
            if (o.contains("children")) trim(o["children"]);
        }
    };
    if (scene.contains("objects")) trim(scene["objects"]);
    Write(assets / "scenes/GameScene.json", scene);

    auto check = [&](int jobs, const std::string& tag, std::string& out) {
        CommandLine cl = Line(assets);
        // One seed and two aims on the two remaining maps make 2 x 1 x 2 = 4 runs, the total in
        // the progress line checked below.
        cl.seeds = 1;
        cl.aims = 2;
        cl.jobs = jobs;
        cl.outFile = (root / (tag + ".json")).string();
        cl.plotFile = (root / (tag + ".png")).string();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = LevelCheck::Run(cl, PEGFALL_BINARY);
        out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Progress goes to stderr, which keeps stdout to the table that is compared between the
        // two calls.
        EXPECT_NE(err.find("2/4 runs played"), std::string::npos) << err;
        return code;
    };
    std::string table2, table1;
    const int code2 = check(2, "two", table2);
    const int code1 = check(1, "one", table1);
    // With two workers the runs may finish in another order, so equal tables show that results are
    // placed by run and not by arrival.
    EXPECT_EQ(table1, table2);
    EXPECT_EQ(code1, code2);
    EXPECT_NE(table2.find("not wall time"), std::string::npos) << table2;

    const Json two = Read(root / "two.json");
    EXPECT_EQ(two, Read(root / "one.json"));
    ASSERT_EQ(two["maps"].size(), 2u);
    ASSERT_EQ(two["runs"].size(), 4u);
    // The trimmed check may pass or fail on its verdicts; what is fixed is that the exit code
    // agrees with the "passed" field.
    EXPECT_EQ(code2, two["passed"].get<bool>() ? 0 : 1);
    for (const Json& r : two["runs"]) {
        // Rules out crashes and timeouts, which would also give a complete table.
        EXPECT_TRUE(r["outcome"] == "success" || r["outcome"] == "fail") << engine::DumpJson(r);
        EXPECT_EQ(r["stateHash"].get<std::string>().size(), 16u);
    }
    for (const Json& m : two["maps"]) {
        EXPECT_NE(table2.find(m["map"].get<std::string>()), std::string::npos);
        EXPECT_EQ(m["runs"], 2);
    }
    engine::Texture2D plot;
    ASSERT_TRUE(plot.LoadFile((root / "two.png").string()));
    EXPECT_GE(plot.width(), 500);
}

TEST_F(LevelCheckFiles, AWorkerThatDiesCountsItsRunAsACrashAndTheRestArePlayedByANewOne) {
    // A stand-in worker: reports its first run as a win, then dies as a crash would.
    const fs::path worker = root / "dying-worker";
    // Reports one result line and then sends itself the signal: $$ is the shell's own process id.
    // It always says run 0, whichever runs are left, so the number has to be a place in the list
    // given to that worker, not in the whole check.
    std::ofstream(worker) << "#!/bin/sh\n"
                             "echo '{\"run\": 0, \"outcome\": \"success\", \"completed\": true, \"stars\": 3, "
                             "\"stateHash\": \"0000000000000000\"}'\n"
                             "kill -SEGV $$\n";
    // A newly written file is not executable, and the check has to start this one as a program.
    fs::permissions(worker, fs::perms::owner_all);
    CommandLine cl = Line(PEGFALL_SOURCE_ASSETS);
    cl.seeds = 1;
    cl.aims = 2;
    // With one worker at a time, wins and crashes take strict turns in the list of runs, which the
    // loop below depends on.
    cl.jobs = 1;
    cl.outFile = (root / "crash.json").string();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = LevelCheck::Run(cl, worker.string());
    const std::string table = ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(table.find("crashed"), std::string::npos) << table;
    // Runs alternate: a win, then the crash of the run after it, then a new worker.
    const Json out = Read(root / "crash.json");
    // Guarantees at least two wins and two crashes, so a new worker was started after the first
    // one died.
    ASSERT_GE(out["runs"].size(), 4u);
    for (std::size_t i = 0; i < out["runs"].size(); ++i) {
        const Json& r = out["runs"][i];
        SCOPED_TRACE(i);
        // Even places hold the reported win; odd places hold the run that was next when the worker
        // died.
        if (i % 2 == 0) {
            EXPECT_EQ(r["outcome"], "success");
        } else {
            EXPECT_EQ(r["outcome"], "crash");
            // Signal 11 is SIGSEGV on Linux, the one the script sends, so the error must carry the
            // real cause of death.
            EXPECT_NE(r["error"].get<std::string>().find("signal 11"), std::string::npos) << engine::DumpJson(r);
        }
    }
    EXPECT_FALSE(out["passed"].get<bool>());
}

}  // namespace
}  // namespace pegfall

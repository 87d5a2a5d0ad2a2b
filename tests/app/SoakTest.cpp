// The long-run check: what it counts as growth, and a short run over every shipped map.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "tests/app/AppRunTest.h"
#include "app/GameApp.h"
#include "app/Soak.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/storage/SettingsStore.h"
#include "game/metagame/profile/User.h"

namespace {

namespace fs = std::filesystem;
using pegfall::FindSoakGrowth;
using pegfall::SoakCounts;
using pegfall::SoakSample;

// Tests the soak from two sides: FindSoakGrowth on invented counts, and Soak::Play on the real
// game. Sample builds the counts of one restart, with scene objects at a quarter of the objects
// and fixed spares and tweens unless given, so a series can grow in a chosen count. The SoakRun
// tests set up a GameApp first, then play with short time limits and check the returned report.
SoakSample Sample(int pass, int map, int64_t objects, int spares = 100, int tweens = 5) {
    SoakSample s;
    s.pass = pass;
    s.mapIndex = map;
    s.map = "Map" + std::to_string(map);
    s.atRestart.objects = objects;
    s.atRestart.sceneObjects = static_cast<int>(objects / 4);
    s.atRestart.poolSpares = spares;
    s.atRestart.tweens = tweens;
    return s;
}

// With 30 plays of a map, the first 7 (30 / 4, rounded down) set the bound; later plays may exceed
// their highest count by the margin. Each series holds two maps, which are judged separately.
TEST(SoakGrowth, BoundedRunsPassAndRunsThatKeepGrowingFail) {
    struct Case {
        const char* name;
        std::vector<SoakSample> samples;
        const char* growth;  // what the verdict names, or "" for none
    };
    std::vector<SoakSample> steady, wobble, creeping, oneMap, spares, tweens, stepOnce, stepLate;
    for (int pass = 0; pass < 30; ++pass) {
        for (int map = 0; map < 2; ++map) {
            steady.push_back(Sample(pass, map, 5000 + map * 300));
            // Pools fill up to the most balls a board held; later plays vary below and a little above.
            wobble.push_back(Sample(pass, map, 5000 + (pass * 37 % 11) * 40, 100 + (pass * 13 % 7) * 5));
            // The first 7 plays reach 5240, so the limit is 5240 + 524 = 5764; pass 20, at 5800,
            // is the first above it.
            creeping.push_back(Sample(pass, map, 5000 + pass * 40));
            // Map0 stays flat. Map1's limit is 5600 + 560 = 6160, first exceeded in pass 12 with
            // 6200.
            oneMap.push_back(Sample(pass, map, map == 1 ? 5000 + pass * 100 : 5000));
            // Small counts get the fixed margin: 10 % of 220 is only 22, so the limit is 220 + 64
            // = 284, exceeded in pass 10 with 300.
            spares.push_back(Sample(pass, map, 5000, 100 + pass * 20));
            tweens.push_back(Sample(pass, map, 5000, 100, 5 + pass * 10));
            // A screen made at a map's first win, on its fifth play: one step, then flat.
            stepOnce.push_back(Sample(pass, map, pass < 5 ? 5000 : 6000));
            // The same step after the first quarter of the plays is growth.
            stepLate.push_back(Sample(pass, map, pass < 20 ? 5000 : 6000));
        }
    }
    // stepOnce passes because passes 5 and 6 already stand at 6000 within the first 7 plays;
    // stepLate's 6000 is over 5000 + 500.
    const Case cases[] = {
        {"steady", steady, ""},
        {"wobble", wobble, ""},
        {"creeping", creeping, "objects grew on Map0"},
        {"oneMap", oneMap, "objects grew on Map1"},
        {"spares", spares, "poolSpares grew on Map0"},
        {"tweens", tweens, "tweens grew on Map0"},
        {"stepOnce", stepOnce, ""},
        {"stepLate", stepLate, "objects grew on Map0: 6000 at the restart of pass 20, at most 5000 in its first 7 plays"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string growth = FindSoakGrowth(c.samples);
        // Handled apart because any verdict starts with the empty string, so the prefix test below
        // would accept everything.
        if (*c.growth == '\0') {
            EXPECT_EQ(growth, "");
        } else {
            // A starts-with test, so a case may leave out the numbers that follow the map's name.
            EXPECT_EQ(growth.rfind(c.growth, 0), 0u) << growth;
        }
    }
    // The first plays of each map set the bound; the margin is the larger of 10 % and 64.
    std::vector<SoakSample> edge{Sample(0, 0, 1000), Sample(1, 0, 900), Sample(2, 0, 1000), Sample(3, 0, 1100)};
    // The bound is 1000 and its 10 %, 100, is more than 64, so 1100 is exactly at the limit and
    // still allowed.
    EXPECT_EQ(FindSoakGrowth(edge), "");
    edge.push_back(Sample(4, 0, 1101));
    EXPECT_NE(FindSoakGrowth(edge), "");
}

class SoakRun : public pegfall::testing::AppRunTest {
protected:
    pegfall::CommandLine SoakCommand() const {
        pegfall::CommandLine cl;
        cl.mode = pegfall::CommandLine::Mode::Soak;
        cl.headless = true;
        cl.dataDir = (root / "data").string();
        cl.assetsDir = PEGFALL_SOURCE_ASSETS;
        return cl;
    }
};

TEST_F(SoakRun, PlaysOnlyTheMapsAskedFor) {
    pegfall::GameApp app(SoakCommand());
    ASSERT_TRUE(app.SetUp());
    pegfall::SoakOptions o;
    // 0.6 s, less than a level lasts, so each map is played once.
    o.minutesPerMap = 0.01;
    o.maps = {"normal#2", "cpi#0"};
    // A first soak brings up what the game makes once (the game scene's own systems among it).
    ASSERT_TRUE(pegfall::Soak::Play(app, o).ok());
    // Counted between the two soaks, so whatever the second one leaves behind shows as a
    // difference.
    const std::size_t systems = app.engine().systemCount();
    const pegfall::SoakReport report = pegfall::Soak::Play(app, o);
    EXPECT_TRUE(report.ok()) << report.ToJson();
    std::vector<std::pair<bool, int>> played;
    for (const SoakSample& s : report.samples) played.emplace_back(s.cpiMaps, s.mapIndex);
    // Order counts too: the samples follow the order of o.maps.
    EXPECT_EQ(played, (std::vector<std::pair<bool, int>>{{false, 2}, {true, 0}}));
    EXPECT_EQ(app.engine().systemCount(), systems) << "each level's autoplay finger and the soak's probe leave with them";
}

TEST_F(SoakRun, RefusesAMapThatIsNotThere) {
    pegfall::GameApp app(SoakCommand());
    ASSERT_TRUE(app.SetUp());
    // normal#01 is refused, not read as normal#1.
    for (const char* bad : {"normal#500", "cpi#3", "Map01", "normal#-1", "normal#01", "cpi#x", "other#0"}) {
        pegfall::SoakOptions o;
        // The valid name comes first, so empty samples show that the whole list is checked before
        // anything is played.
        o.maps = {"normal#0", bad};
        const pegfall::SoakReport report = pegfall::Soak::Play(app, o);
        EXPECT_FALSE(report.ok()) << bad;
        EXPECT_NE(report.error.find(std::string("there is no map ") + bad), std::string::npos) << report.error;
        EXPECT_TRUE(report.samples.empty()) << bad << ": nothing is played when the list is wrong";
    }
}

TEST_F(SoakRun, PlaysEveryShippedMapOfBothSetsWithoutErrors) {
    pegfall::GameApp app(SoakCommand());
    ASSERT_TRUE(app.SetUp());
    pegfall::SoakOptions o;
    o.minutesPerMap = 0.01;  // one level of each map
    int seen = 0;
    const pegfall::SoakReport report = pegfall::Soak::Play(app, o, [&](const SoakSample&) { ++seen; });
    EXPECT_TRUE(report.ok()) << report.ToJson();
    EXPECT_EQ(report.error, "");
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    ASSERT_GE(report.maps, 2);  // the normal maps and the CPI test maps
    ASSERT_EQ(static_cast<int>(report.samples.size()), report.maps);
    EXPECT_EQ(seen, report.maps);
    std::set<std::pair<bool, int>> maps;
    std::set<bool> sets;
    for (const SoakSample& s : report.samples) {
        // The set is part of the key because both sets have an index 0.
        maps.insert({s.cpiMaps, s.mapIndex});
        sets.insert(s.cpiMaps);
        EXPECT_FALSE(s.map.empty());
        EXPECT_NE(s.outcome, "timeout") << s.map;
        EXPECT_GT(s.levelSeconds, 1.0) << s.map;
        EXPECT_GT(s.atRestart.objects, 0) << s.map;
        EXPECT_GE(s.peakObjects, s.atRestart.objects) << s.map;
        EXPECT_GT(s.atRestart.sceneObjects, 0) << s.map;
    }
    EXPECT_EQ(static_cast<int>(maps.size()), report.maps) << "every map played once";
    EXPECT_EQ(sets.size(), 2u);
    EXPECT_GT(report.gameMinutes, 0.0);
}

}  // namespace

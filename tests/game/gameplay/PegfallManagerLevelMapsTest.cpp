// Level maps and progression: which map is shown, moving between maps, booking a win.
#include "game/gameplay/level/PegfallManager.h"

#include "tests/game/gameplay/PegfallTestWorld.h"

using Moravel::Core::User;

namespace {

// Helpers for walking through the maps and winning levels. The parameterized start tests derive
// from it to share ShownMap.
class PegfallManagerLevelMapsTest : public PegfallTestWorld {
protected:
    // Returns the index of the active map, or -1 when none is active, and fails the test if a
    // second one is active. It reads each map's own flag, so hiding the parent of the maps does
    // not change the result.
    int ShownMap() const {
        int shown = -1;
        for (size_t i = 0; i < maps.size(); ++i) {
            if (maps[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two maps shown";
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }

    // Plays the current level to a win with `stars` stars and waits until it is booked.
    void Win(int stars) {
        manager->OnGameStart();
        // A star is worth 50 points of weight here, so three stars need 150.
        Weigh(stars == 0 ? 0.0f : 50.0f * static_cast<float>(stars));
        engine.RunFrames(1);
        // The booking comes some time after the forced win, so the count from before is kept and
        // frames run until it rises, up to a limit of 600. A failed ASSERT leaves just this
        // helper; the calling test goes on.
        const int before = successCount;
        manager->ForceSuccessTest();
        engine.RunUntil([&] { return successCount > before; }, 600);
        ASSERT_EQ(successCount, before + 1);
    }
};

// A stored progress and what it should lead to. The level is one past the last cleared one, and
// the map is that level modulo the number of maps: with 13 stored and 12 maps, level 14 shows map
// 2.
struct StartCase {
    const char* name;
    int mapCount;
    int lastClearLevel;  // -2: nothing stored
    int shownMap;
    int level;
};

class PegfallManagerStartMapTest : public PegfallManagerLevelMapsTest,
                                   public ::testing::WithParamInterface<StartCase> {};

}  // namespace

TEST_P(PegfallManagerStartMapTest, TheStoredProgressChoosesTheMap) {
    const StartCase& c = GetParam();
    // Must be stored before Build, because the manager picks its map while it is being set up. The
    // marker -2 differs from -1, which GetLastClearLevel gives when nothing has been stored.
    if (c.lastClearLevel != -2) engine::SettingsStore::SetInt("lastClearLevel", c.lastClearLevel);
    Build(c.mapCount);
    EXPECT_EQ(ShownMap(), c.shownMap);
    EXPECT_EQ(levelData->currentPlayingLevel, c.level);
    // The label follows the level, counted from 1, while the file name follows the map. In the
    // second round they part: "Lv. 15" goes with "Level_2".
    EXPECT_EQ(levelData->GetLevel(), "Lv. " + std::to_string(c.level + 1));
    EXPECT_EQ(levelData->LevelFileName(), "Level_" + std::to_string(c.shownMap));
    EXPECT_EQ(manager->levelSettings, maps[c.shownMap]->GetComponent<Script::LevelMapManager>()->setting);
    EXPECT_FALSE(manager->onCPITest);
}

INSTANTIATE_TEST_SUITE_P(Progress, PegfallManagerStartMapTest,
                         ::testing::Values(StartCase{"FreshInstall", 3, -2, 0, 0}, StartCase{"AfterTheFirstWin", 3, 0, 1, 1},
                                           StartCase{"TwelveMapsAllWon", 12, 11, 0, 12},
                                           StartCase{"SecondRound", 12, 13, 2, 14}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// The map index wraps but the level number does not: going back from level 0 gives level -1 on map
// 2, and going on from level 2 gives level 3 on map 0.
TEST_F(PegfallManagerLevelMapsTest, NextAndPreviousCycleThroughTheMaps) {
    Build(3);
    ASSERT_EQ(ShownMap(), 0);
    manager->GotoPrevLevel();  // from the first map to the last
    EXPECT_EQ(ShownMap(), 2);
    EXPECT_EQ(levelData->currentPlayingLevel, -1);
    manager->GotoNextLevel();  // and back
    EXPECT_EQ(ShownMap(), 0);
    EXPECT_EQ(levelData->currentPlayingLevel, 0);
    manager->GotoNextLevel();
    manager->GotoNextLevel();
    EXPECT_EQ(ShownMap(), 2);
    manager->GotoNextLevel();  // from the last map to the first
    EXPECT_EQ(ShownMap(), 0);
    EXPECT_EQ(levelData->currentPlayingLevel, 3);
    EXPECT_EQ(State(), GameState::WaitingForStarting);
    EXPECT_FALSE(engine::SettingsStore::HasKey("lastClearLevel"));  // moving books nothing
}

TEST_F(PegfallManagerLevelMapsTest, RetryKeepsTheMapAndLevelAndResetsTheBalls) {
    int uiResets = 0;
    Build(2, 12);
    // Listening starts after Build, so the two events expected at the end come from GotoNextLevel
    // and RetryCurrentLevel.
    ListenTo(gotoFirstUIEvent, uiResets);
    manager->GotoNextLevel();
    manager->OnGameStart();
    // This has to follow GotoNextLevel, since levelSettings then belongs to the second map, the
    // one whose limit the retry must restore.
    manager->levelSettings->ballLimit->RuntimeValue = 3;
    AddBall(0.0f);
    manager->RetryCurrentLevel();
    EXPECT_EQ(ShownMap(), 1);
    EXPECT_EQ(levelData->currentPlayingLevel, 1);
    EXPECT_EQ(manager->levelSettings->ballLimit->RuntimeValue, 12);
    EXPECT_TRUE(manager->BallList().empty());
    EXPECT_EQ(State(), GameState::WaitingForStarting);
    EXPECT_EQ(uiResets, 2);
}

// A win pays the stars above the stored count, and the stored count is the latest result rather
// than the best. That is why the last step pays 3 - 1 = 2 and ends at 5 coins.
TEST_F(PegfallManagerLevelMapsTest, CoinsPayOnlyForNewStars) {
    Build(1);
    struct Step {
        int stars;
        int coinsAfter;
    };
    // 2 stars pay 2, then 3 pay 1 more, 1 pays nothing but is stored, so 3 pay 2 again.
    for (const Step& s : {Step{2, 2}, Step{3, 3}, Step{1, 3}, Step{3, 5}}) {
        SCOPED_TRACE(s.stars);
        Win(s.stars);
        EXPECT_EQ(User::Coin(), s.coinsAfter);
        // The fallback -9 cannot be mistaken for a star count, so a missing key fails the check.
        EXPECT_EQ(engine::SettingsStore::GetInt("ObtainStarCountInLevel0", -9), s.stars);
        manager->RetryCurrentLevel();
    }
    EXPECT_EQ(CountLogged("Level Clear 0"), 4);
    EXPECT_TRUE(Logged("prev Obtain Star count : 1"));
    // The profile was saved: a restart reads the same coins.
    User::Unload();
    // Unload drops the profile held in memory, so the coins read after Init must come from what
    // was saved.
    User::Init();
    EXPECT_EQ(User::Coin(), 5);
}

TEST_F(PegfallManagerLevelMapsTest, TheSuccessEventSeesTheLastClearLevelFromBeforeTheWin) {
    Build(3);
    std::vector<int> seen;
    auto* go = engine::GameObject::Create("SuccessScreen");
    auto* l = go->AddComponent<CustomEvent::GameEventListener>();
    l->gameEvent = successEvent;
    successEvent->RegisterListener(l);
    // The value is read inside the callback, at the moment the event is raised. The new level is
    // stored after the event, so a listener can still tell a first clear from a repeat.
    l->response.AddListener([&] { seen.push_back(Script::PegfallManager::GetLastClearLevel()); });

    Win(3);
    EXPECT_EQ(seen, std::vector<int>{-1});
    EXPECT_EQ(Script::PegfallManager::GetLastClearLevel(), 0);
    EXPECT_TRUE(Logged("Level Clear 0"));

    // Winning a level below the stored one (after going back) leaves it unchanged.
    manager->GotoNextLevel();
    // Two moves lead from level 0 to level 2, skipping level 1. Winning there stores 2 although
    // level 1 was never won, and the later win on level 1 must not lower it.
    manager->GotoNextLevel();
    Win(1);
    EXPECT_EQ(Script::PegfallManager::GetLastClearLevel(), 2);
    manager->GotoPrevLevel();
    Win(2);
    EXPECT_EQ(levelData->currentPlayingLevel, 1);
    EXPECT_EQ(Script::PegfallManager::GetLastClearLevel(), 2);
}

TEST_F(PegfallManagerLevelMapsTest, AMapWithoutItsManagerIsReportedAndChangesNothing) {
    Build(2);
    // The component is removed first and a frame is run so that it is really gone before the
    // manager looks for it. The move must then stop before the level number or the settings
    // change.
    Destroy(maps[1]->GetComponent<Script::LevelMapManager>());
    engine.RunFrames(1);
    const auto before = manager->levelSettings;
    manager->GotoNextLevel();
    EXPECT_EQ(manager->levelSettings, before);
    EXPECT_EQ(levelData->currentPlayingLevel, 0);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("Map1"), std::string::npos);
    EXPECT_NE(errors.back().find("LevelMapManager"), std::string::npos);
}

TEST_F(PegfallManagerLevelMapsTest, CpiMapsReplaceTheNormalMaps) {
    auto* cpi = engine::GameObject::Create("CpiMaps");
    auto* cpiMap = engine::GameObject::Create("Cpi0");
    cpiMap->transform()->SetParent(cpi->transform());
    cpiMap->AddComponent<Script::LevelMapManager>()->setting = MakeSettings("Cpi_0", 99);
    // The manager gets its second set of maps before it wakes, so that it can hide that set during
    // its setup.
    beforeWake = [cpi](Script::PegfallManager& m) { m.cpiTestLevelMapParent = cpi; };
    Build(2);
    EXPECT_FALSE(cpi->activeSelf());  // the normal set is in use first
    manager->ShowCPIMaps();
    EXPECT_TRUE(manager->onCPITest);
    EXPECT_TRUE(cpi->activeSelf());
    EXPECT_FALSE(mapParent->activeSelf());
    EXPECT_EQ(levelData->LevelFileName(), "Cpi_0");
    manager->ShowNormalMaps();
    EXPECT_FALSE(manager->onCPITest);
    EXPECT_EQ(levelData->LevelFileName(), "Level_0");
}

// The second map's own value must not stick: moving on to the third map brings back 3, so the
// goal's number is remembered apart from the one in use.
TEST_F(PegfallManagerLevelMapsTest, EachMapSetsTheStarsItNeedsToClear) {
    // The scene's goal asks for three stars; the second map asks for one, the third keeps the goal's.
    Build(3);
    maps[1]->GetComponent<Script::LevelMapManager>()->successStar = 1;
    ASSERT_EQ(ShownMap(), 0);
    EXPECT_EQ(checker->SuccessStar(), 3);
    manager->GotoNextLevel();
    EXPECT_EQ(checker->SuccessStar(), 1);
    manager->RetryCurrentLevel();
    EXPECT_EQ(checker->SuccessStar(), 1);
    manager->GotoNextLevel();
    EXPECT_EQ(checker->SuccessStar(), 3);

    // One star is enough on the second map: the level is won, with one star booked.
    manager->GotoPrevLevel();
    ASSERT_EQ(ShownMap(), 1);
    // The win is not forced here: the balls run out, the weight of 50 gives one star, and the
    // regular check decides. With the goal's three stars the same weight would lose.
    StartAndUseUpBalls();
    Weigh(50.0f);
    engine.RunUntil([this] { return State() == GameState::GameOver; }, 600);
    EXPECT_EQ(State(), GameState::GameOver);
    EXPECT_EQ(failCount, 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.25f) << "the winning finale runs";
    EXPECT_EQ(checker->CurrentStar(), 1);
}

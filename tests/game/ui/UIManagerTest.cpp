/*
 * Tests how the UI manager switches panels, stops and restarts game time, loads and unloads the
 * title overlay, and reports levels to analytics. A test builds the world, then drives it with
 * taps, raised events, application pause notices or direct calls on the manager. The results are
 * read from the active panel, the time scale, the loaded scenes and the analytics calls held by
 * the recorder. Play time comes from a clock value that the tests move forward by hand, so the
 * reported seconds are exact.
 */
#include <fstream>
#include <functional>

#include "engine/core/Application.h"
#include "engine/sdk/AnalyticsFileSink.h"
#include "engine/storage/Json.h"
#include "tests/game/ui/InGameUiWorld.h"

namespace {

// "name:type:value" per parameter, in order.
std::vector<std::string> Params(const engine::AnalyticsCall& call) {
    // Strings are taken as they are, because dump() would put quotes around them; other values use
    // their JSON form. A double of 35.5 thus becomes "timespent:double:35.5".
    std::vector<std::string> out;
    for (const auto& p : call.parameters) {
        const engine::Json v = p.ToJson()["value"];
        out.push_back(p.name + ":" + p.TypeName() + ":" + (v.is_string() ? v.get<std::string>() : v.dump()));
    }
    return out;
}

class UIManagerTest : public InGameUiWorld {
protected:
    // The calls come back in the order used by the checks below, where the first level start is at
    // index 0.
    std::vector<engine::AnalyticsCall> Firebase(const std::string& event) const {
        return recorder->Find("firebase", "LogEvent", event);
    }
    // The event name is built from the current level at the time of this query, not at the time of
    // the report. With nothing cleared it looks for "level_1".
    std::vector<engine::AnalyticsCall> Progression() const {
        return recorder->Find("gameanalytics", "NewProgressionEvent", "level_" + std::to_string(UIManager::GetCurrentLevelByClearLevelIndex()));
    }
};

}  // namespace

TEST_F(UIManagerTest, NothingClearedShowsLevelOneOverTheTitleAndStartsStageOne) {
    Build();
    EXPECT_EQ(Panel(), "WaitingToStartPanel");
    EXPECT_EQ(PanelsOn(), 1);
    EXPECT_EQ(ui->levelText->text, "Lv.1");
    ASSERT_EQ(ScenesNamed("Title"), 1);  // loaded additively: the game scene stays
    EXPECT_EQ(ScenesNamed("GameScene"), 1);
    // The title's number is read only after a frame has run, unlike the level text above, which is
    // ready at once.
    engine.RunFrames(1);
    auto* number = engine::SceneManager::GetSceneByName("Title")->FindRoot("TitleCanvas")->transform()->Find("LevelCard/Badge/Level");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->gameObject()->GetComponent<engine::Text>()->text, "1");

    Tap("WaitingToStartPanel/StartButton");
    EXPECT_EQ(gameState->CurrentState.Value(), GameState::Running);  // the manager's start ran too
    EXPECT_EQ(Panel(), "RunningPanel");
    EXPECT_EQ(PanelsOn(), 1);
    EXPECT_EQ(ui->levelText->text, "Lv.1");
    EXPECT_EQ(ScenesNamed("Title"), 0);

    const auto start = Firebase("level_start");
    ASSERT_EQ(start.size(), 1u);
    // Firebase gets the level padded to three digits, so level 1 is "001" and level 6 is "006";
    // GameAnalytics gets it unpadded in the event name.
    EXPECT_EQ(Params(start[0]), std::vector<std::string>{"level_name:string:001"});
    const auto ga = Progression();
    ASSERT_EQ(ga.size(), 1u);
    EXPECT_EQ(Params(ga[0]), std::vector<std::string>{"progressionStatus:string:Start"});
}

TEST_F(UIManagerTest, LevelNumberAndStageFollowTheLastClearedLevel) {
    // The stored value is a zero-based index: 4 stands for the fifth level, so the sixth is the
    // one to play.
    engine::SettingsStore::SetInt("lastClearLevel", 4);
    Build();
    EXPECT_EQ(UIManager::GetCurrentLevelByClearLevelIndex(), 6);
    EXPECT_EQ(ui->levelText->text, "Lv.6");
    Tap("WaitingToStartPanel/StartButton");
    EXPECT_EQ(ui->levelText->text, "Lv.6");
    const auto start = Firebase("level_start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(Params(start[0]), std::vector<std::string>{"level_name:string:006"});
    EXPECT_EQ(recorder->Find("gameanalytics", "NewProgressionEvent", "level_6").size(), 1u);
}

TEST_F(UIManagerTest, EachOperationLeavesExactlyItsPanelOn) {
    Build();
    // dev selects the build kind for the round, and panel is the one that must be the only panel
    // on after op.
    struct Case {
        const char* name;
        bool dev;
        std::function<void(UIManager&)> op;
        const char* panel;
    };
    const Case cases[] = {
        {"Init", false, [](UIManager& u) { u.Init(); }, "WaitingToStartPanel"},
        {"OnGameStart", false, [](UIManager& u) { u.OnGameStart(); }, "RunningPanel"},
        {"OnGamePause release", false, [](UIManager& u) { u.OnGamePause(); }, "PausePanel"},
        {"OnGamePause dev", true, [](UIManager& u) { u.OnGamePause(); }, "PauseDebugPanel"},
        {"OnGameResume", false, [](UIManager& u) { u.OnGameResume(); }, "RunningPanel"},
        {"OnGameSuccess", false, [](UIManager& u) { u.OnGameSuccess(); }, "SuccessPanel"},
        {"OnGameFail", false, [](UIManager& u) { u.OnGameFail(); }, "FailPanel"},
    };
    for (const Case& c : cases) {
        ui->OnGameStart();  // from the running panel, with every other panel off
        // Set in every round so that the dev case does not leak into the next one. It is set after
        // Build(), so the choice of pause panel must be made at the pause itself.
        Moravel::BuildTools::BuildSetting::SetDevOverride(c.dev);
        c.op(*ui);
        EXPECT_EQ(Panel(), c.panel) << c.name;
        EXPECT_EQ(PanelsOn(), 1) << c.name;
        // Undoes the stopped time of the pause cases before the next round.
        ui->OnGameResume();
    }
}

TEST_F(UIManagerTest, PauseStopsGameTimeUntilResume) {
    Build();
    Tap("WaitingToStartPanel/StartButton");
    Tap("RunningPanel/PauseButton");
    EXPECT_EQ(Panel(), "PausePanel");  // a release build
    EXPECT_FALSE(ui->pauseDebugPanel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    // Compared exactly later on: with a time scale of 0 the frames add nothing, so not even a
    // rounding difference is allowed.
    const double frozen = engine::Time::time;
    engine.RunFrames(30);
    EXPECT_EQ(engine::Time::time, frozen);

    Tap("PausePanel/Card/ResumeButton");
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(Panel(), "RunningPanel");
    engine.RunFrames(1);
    EXPECT_GT(engine::Time::time, frozen);
}

TEST_F(UIManagerTest, DevelopmentBuildPausesOnTheDebugPanel) {
    Moravel::BuildTools::BuildSetting::SetDevOverride(true);
    Build();
    Tap("WaitingToStartPanel/StartButton");
    Tap("RunningPanel/PauseButton");
    EXPECT_EQ(Panel(), "PauseDebugPanel");
    EXPECT_FALSE(ui->pausePanel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    Tap("PauseDebugPanel/Card/ResumeButton");
    EXPECT_EQ(Panel(), "RunningPanel");
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(UIManagerTest, PauseTextNamesTheLevelSettingsAsset) {
    Moravel::BuildTools::BuildSetting::SetDevOverride(true);
    // The asset is called "12" while no level is cleared, so a label built from the level number
    // would show 1 and fail.
    Build({"12"});
    Tap("WaitingToStartPanel/StartButton");
    Tap("RunningPanel/PauseButton");
    EXPECT_EQ(ui->levelTextOnPause->text, "Lv. 12");
    // Reads the same label by its path, which checks that the manager's field points at the text
    // on the debug panel.
    EXPECT_EQ(TextAt("PauseDebugPanel/Card/MapName"), "Lv. 12");
}

TEST_F(UIManagerTest, PausingWithoutLevelSettingsSaysSoAndKeepsGoing) {
    Build();
    // Both references are dropped, so neither the static one nor the manager's own can supply a
    // name.
    InputManager::levelSettings = nullptr;
    manager->levelSettings = nullptr;
    // Called directly, since a tap on the start button would also run the manager's start.
    ui->OnGameStart();
    ui->OnGamePause();
    EXPECT_EQ(Panel(), "PausePanel");
    EXPECT_EQ(ui->levelTextOnPause->text, "Lv. ");
    // Only part of the message has to match, and other errors may be logged beside it.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("no level settings") != std::string::npos; }));
}

TEST_F(UIManagerTest, GoingToTheBackgroundPausesOnlyALevelInPlay) {
    Build();
    engine::Application::NotifyPause(true);  // waiting for the start: nothing to pause
    EXPECT_EQ(Panel(), "WaitingToStartPanel");
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    engine::Application::NotifyPause(false);

    Tap("WaitingToStartPanel/StartButton");
    engine::Application::NotifyPause(true);
    EXPECT_EQ(Panel(), "PausePanel");
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    engine::Application::NotifyPause(false);  // coming back leaves the game paused
    engine.RunFrames(2);
    EXPECT_EQ(Panel(), "PausePanel");
    EXPECT_EQ(engine::Time::timeScale, 0.0f);

    Tap("PausePanel/Card/ResumeButton");
    gameState->CurrentState.SetValue(GameState::GameOver);  // the finale of a won level plays
    // A scale that is neither 0 nor 1, so both a pause and a resume by mistake would show up
    // below.
    engine::Time::timeScale = 1.25f;
    engine::Application::NotifyPause(true);
    EXPECT_EQ(Panel(), "RunningPanel");
    EXPECT_EQ(engine::Time::timeScale, 1.25f);
}

TEST_F(UIManagerTest, SuccessReportsTheTruncatedScoreAndTheWallClockPlayTime) {
    Build();
    Tap("WaitingToStartPanel/StartButton");
    // The clock moves between start and success, and 35,500 ms must be reported as 35.5 seconds.
    now += std::chrono::milliseconds(35'500);
    Weigh(149.9f);
    levelData->SetScore(2, 149.9f);
    successEvent->Raise();
    EXPECT_EQ(Panel(), "SuccessPanel");

    const auto end = Firebase("level_end");
    ASSERT_EQ(end.size(), 1u);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The score of 149.9 is cut to 149 and sent to Firebase as a string, but to
    // GameAnalytics as a long.
    EXPECT_EQ(Params(end[0]),
              (std::vector<std::string>{"level_name:string:001", "success:string:149", "timespent:double:35.5"}));
    EXPECT_EQ(Firebase("tutorial_complete").size(), 1u);  // stage 1
    const auto ga = Progression();
    // Index 0 holds the Start report from the tap and index 1 the Complete report.
    ASSERT_EQ(ga.size(), 2u);
    EXPECT_EQ(Params(ga[1]), (std::vector<std::string>{"progressionStatus:string:Complete", "score:long:149"}));
}

TEST_F(UIManagerTest, FailReportsTheScoreAndRestartsThePlayClock) {
    Build();
    Tap("WaitingToStartPanel/StartButton");
    now += std::chrono::seconds(10);
    // Cut to 20 in the report, where rounding would give 21.
    Weigh(20.7f);
    failEvent->Raise();
    EXPECT_EQ(Panel(), "FailPanel");
    const auto ga = Progression();
    ASSERT_EQ(ga.size(), 2u);
    EXPECT_EQ(Params(ga[1]), (std::vector<std::string>{"progressionStatus:string:Fail", "score:long:20"}));
    EXPECT_TRUE(Firebase("level_end").empty());  // a failure is reported to GameAnalytics only

    // The play time of a later success counts from the failure, not from the start.
    now += std::chrono::milliseconds(4'500);
    // 4.5 seconds have passed since the failure; a clock still running from the start would report
    // 14.5.
    ui->OnGameSuccess();
    const auto end = Firebase("level_end");
    ASSERT_EQ(end.size(), 1u);
    // Guards the index 2 used on the next line.
    ASSERT_GE(Params(end[0]).size(), 3u);
    EXPECT_EQ(Params(end[0])[2], "timespent:double:4.5");
}

TEST_F(UIManagerTest, TheDesktopStandInWritesStartFailAndCompleteLines) {
    // Switched before Build(), so the Start report is already written to the file.
    engine::AnalyticsSinks::UseDesktopFiles();
    Build();
    Tap("WaitingToStartPanel/StartButton");
    Weigh(60.0f);
    failEvent->Raise();
    now += std::chrono::seconds(3);
    ui->OnGameSuccess();

    std::ifstream in(engine::AnalyticsFileSink::FilePath("gameanalytics"));
    ASSERT_TRUE(in) << engine::AnalyticsFileSink::FilePath("gameanalytics");
    std::vector<std::string> lines;
    // Each line of the file is one JSON object. Lines for other calls are skipped, and the status
    // is looked up by name so that the order of the parameters does not matter.
    for (std::string line; std::getline(in, line);) {
        const auto j = engine::Json::parse(line);
        if (j.value("call", "") != "NewProgressionEvent") continue;
        std::string status;
        for (const auto& p : j["parameters"]) {
            if (p["name"] == "progressionStatus") status = p["value"].get<std::string>();
        }
        lines.push_back(j["event"].get<std::string>() + " " + status);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"level_1 Start", "level_1 Fail", "level_1 Complete"}));
    // rfind from position 0 returns 0 only if the path begins with dataDir, so this is a prefix
    // check that keeps the output inside the test's own directory.
    EXPECT_EQ(engine::AnalyticsFileSink::FilePath("gameanalytics").rfind(dataDir, 0), 0u);
}

TEST_F(UIManagerTest, BackToTheFirstScreenBringsTheTitleBackOnce) {
    Build();
    ui->Init();  // the overlay is up already: no second copy
    engine.RunFrames(1);
    EXPECT_EQ(ScenesNamed("Title"), 1);

    Tap("WaitingToStartPanel/StartButton");
    EXPECT_EQ(ScenesNamed("Title"), 0);
    // Failing is the way to the retry button; the title must stay unloaded until the first screen
    // returns.
    failEvent->Raise();
    Tap("FailPanel/Card/RetryButton");  // the manager retries and raises its first-screen event
    EXPECT_EQ(gameState->CurrentState.Value(), GameState::WaitingForStarting);
    EXPECT_EQ(Panel(), "WaitingToStartPanel");
    EXPECT_EQ(ScenesNamed("Title"), 1);
    EXPECT_EQ(ScenesNamed("GameScene"), 1);
}

TEST_F(UIManagerTest, NextFromTheSuccessPanelGoesToTheFollowingLevel) {
    Build();
    Tap("WaitingToStartPanel/StartButton");
    levelData->SetScore(3, 160.0f);
    successEvent->Raise();
    Tap("SuccessPanel/Card/NextButton");
    EXPECT_EQ(Panel(), "WaitingToStartPanel");
    // The index moves from 0 to 1, while the file name counts from one, hence "Level_2".
    EXPECT_EQ(levelData->currentPlayingLevel, 1);
    EXPECT_EQ(levelData->LevelFileName(), "Level_2");
}

TEST_F(UIManagerTest, LevelTextEventsShowAndHideTheLevelNumber) {
    Build();
    // Hiding comes first, so the later check cannot pass merely because the text was on from the
    // start.
    hideLevelTextEvent->Raise();
    EXPECT_FALSE(ui->levelText->gameObject()->activeSelf());
    showLevelTextEvent->Raise();
    EXPECT_TRUE(ui->levelText->gameObject()->activeSelf());
}

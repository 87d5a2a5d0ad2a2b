// The shipped game scene holds every piece the screens need, wired so that it works: the score
// on the running panel, the level number on the waiting panel, the debug pause panel with all
// its controls, the level name on pause, and the listeners of the level-text events.
#include "engine/sdk/PublisherSdk.h"
#include "engine/sdk/PublisherSdkRecorder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/moving/Theme.h"
#include "game/gameplay/shared/GameEventListener.h"
#include "game/ui/ingame/ScoreMonitor.h"
#include "game/ui/ingame/UIPauseDebug.h"
#include "tests/game/ui/InGameUiWorld.h"

namespace {

// Adds two lookups to the shared world. Both need `Build()` first: `ListenersOf` walks the active
// scene for components, and `Debug` goes through `ui`, which is null until the screens are built.
class GameSceneTest : public InGameUiWorld {
protected:
    /// The listeners in the scene that answer `event`.
    std::vector<CustomEvent::GameEventListener*> ListenersOf(const std::shared_ptr<CustomEvent::GameEvent>& event) const {
        std::vector<CustomEvent::GameEventListener*> out;
        // Walks the active scene only. The match is on the pointer, so two events of the same type
        // stay apart, and an object with two matching listeners counts twice.
        for (engine::GameObject* go : engine::SceneManager::GetActiveScene()->AllObjects()) {
            for (auto* l : go->GetComponents<CustomEvent::GameEventListener>()) {
                if (l->gameEvent == event) out.push_back(l);
            }
        }
        return out;
    }

    Script::UI::UIPauseDebug* Debug() const {
        // Null means either that the panel reference is unset or that the panel lacks the
        // component, so callers assert on the result before reading fields from it.
        return ui->pauseDebugPanel ? ui->pauseDebugPanel->GetComponent<Script::UI::UIPauseDebug>() : nullptr;
    }
};

}  // namespace

TEST_F(GameSceneTest, TheRunningPanelShowsTheScoreFromTheLevelsScoreValue) {
    Build();
    Tap("WaitingPanel");
    ASSERT_EQ(Panel(), "RunningPanel");
    engine::GameObject* running = ui->runningPanel.get();
    Script::UI::ScoreMonitor* monitor = nullptr;
    // Looks at the direct children only, so a monitor nested deeper counts as missing. Were there
    // several, the last would be kept.
    for (engine::Transform* t : running->transform()->children()) {
        if (auto* m = t->gameObject()->GetComponent<Script::UI::ScoreMonitor>()) monitor = m;
    }
    ASSERT_NE(monitor, nullptr) << "no ScoreMonitor on the running panel";
    ASSERT_TRUE(monitor->text);
    EXPECT_TRUE(monitor->text->gameObject()->activeInHierarchy());
    // Set after the tap because the input manager's start resets the score. The frame that follows
    // lets the monitor pick the value up; 12.5 is exact in binary, so the text has no rounding in
    // it.
    scoreValue->RuntimeValue = 12.5f;
    engine.RunFrames(1);
    EXPECT_EQ(monitor->text->text, "Score 12.5");
}

TEST_F(GameSceneTest, TheLevelNumberShowsOnTheWaitingAndTheRunningPanels) {
    // Stored before `Build()` so that the value is there when the level is chosen. The text is two
    // above the stored number, as with a zero-based index: 1 cleared, 2 next, shown as 3.
    engine::SettingsStore::SetInt("lastClearLevel", 1);
    Build();
    ASSERT_TRUE(ui->levelText);
    EXPECT_EQ(Panel(), "WaitingPanel");
    EXPECT_TRUE(ui->levelText->gameObject()->activeInHierarchy());
    EXPECT_EQ(ui->levelText->text, "Lv.3");
    Tap("WaitingPanel");
    EXPECT_EQ(Panel(), "RunningPanel");
    EXPECT_TRUE(ui->levelText->gameObject()->activeInHierarchy());
    EXPECT_EQ(ui->levelText->text, "Lv.3");
}

TEST_F(GameSceneTest, TheDebugPausePanelHasEveryControl) {
    // `SetUp` forces this override to false. With it true, the pause button is expected to open
    // PauseDebugPanel.
    Moravel::BuildTools::BuildSetting::SetDevOverride(true);
    Build();
    Script::UI::UIPauseDebug* debug = Debug();
    ASSERT_NE(debug, nullptr) << "no UIPauseDebug on the debug pause panel";
    EXPECT_TRUE(debug->globalLevelData);
    EXPECT_TRUE(debug->levelText);
    EXPECT_TRUE(debug->onOffLevelToggle && debug->onOffLevelText);
    EXPECT_TRUE(debug->onCPITestToggle && debug->onCPITestText);
    EXPECT_TRUE(debug->shootingTypeToggle && debug->shootingTypeText);
    EXPECT_TRUE(debug->showLevelTextEvent && debug->hideLevelTextEvent);
    // One event in both fields would pass the null checks above, yet showing and hiding would then
    // reach the same listeners.
    EXPECT_NE(debug->showLevelTextEvent, debug->hideLevelTextEvent);
    EXPECT_TRUE(debug->theme && debug->themeText);
    ASSERT_TRUE(ui->levelTextOnPause);

    Tap("WaitingPanel");
    Tap("RunningPanel/Pause");
    ASSERT_EQ(Panel(), "PauseDebugPanel");
    // Every control is on screen while the panel is.
    for (auto* c : {debug->levelText.get(), debug->onOffLevelText.get(), debug->onCPITestText.get(),
                    debug->shootingTypeText.get(), debug->themeText.get(), ui->levelTextOnPause.get()}) {
        // `activeInHierarchy` also takes the parents into account, so a control that is on under a
        // switched-off parent fails here. The streamed name tells which control of the list it
        // was.
        EXPECT_TRUE(c->gameObject()->activeInHierarchy()) << c->gameObject()->name;
    }
    EXPECT_EQ(debug->levelText->text, "Lv. 1");
    EXPECT_EQ(ui->levelTextOnPause->text, "Lv. Level01");
    EXPECT_EQ(debug->onOffLevelText->text, "Level Text On");
    EXPECT_EQ(debug->onCPITestText->text, "Normal Maps");
    EXPECT_EQ(debug->shootingTypeText->text, "ARROW_TIMING");
    EXPECT_EQ(debug->themeText->text, "Theme NORMAL");

    // Compared with the amount before the tap, so the check does not depend on what a fresh
    // profile starts with.
    const int coins = Moravel::Core::User::Coin();
    Tap("PauseDebugPanel/CoinButton");
    EXPECT_EQ(Moravel::Core::User::Coin(), coins + 100);
}

TEST_F(GameSceneTest, TheLevelTextEventsHaveTheirListeners) {
    Moravel::BuildTools::BuildSetting::SetDevOverride(true);
    Build();
    ASSERT_TRUE(showLevelTextEvent && hideLevelTextEvent);
    // Exactly one of each: with none, raising the event would change nothing in the scene, and
    // with two the response would run twice.
    EXPECT_EQ(ListenersOf(showLevelTextEvent).size(), 1u);
    EXPECT_EQ(ListenersOf(hideLevelTextEvent).size(), 1u);

    // The switch on the debug panel hides and shows the level number through them.
    Tap("WaitingPanel");
    // The toggle sits on the pause panel, and `Tap` refuses a target that is not active, so the
    // game has to be paused first.
    Tap("RunningPanel/Pause");
    Tap("PauseDebugPanel/LevelTextToggle");
    // Reads the object's own switch, so the result does not depend on whether a parent is on while
    // the game is paused.
    EXPECT_FALSE(ui->levelText->gameObject()->activeSelf());
    Tap("PauseDebugPanel/LevelTextToggle");
    EXPECT_TRUE(ui->levelText->gameObject()->activeSelf());
}

TEST_F(GameSceneTest, TheThemeButtonGoesRoundTheThreeLooksAndIsStored) {
    Moravel::BuildTools::BuildSetting::SetDevOverride(true);
    Build();
    auto* board = engine::GameObject::Find("Board");
    ASSERT_NE(board, nullptr);
    // Joins the names of all looks that are on, so equality with one name proves that the other
    // two are off. Two at once would give "ThemeNormalThemeWood", none an empty string.
    auto shown = [&] {
        std::string on;
        for (const char* n : {"ThemeNormal", "ThemeWood", "ThemeDark"}) {
            if (board->transform()->Find(n)->gameObject()->activeSelf()) on += n;
        }
        return on;
    };
    EXPECT_EQ(shown(), "ThemeNormal");
    Tap("WaitingPanel");
    Tap("RunningPanel/Pause");
    // Only the first element spells out `std::pair`; the list's type is deduced from it and the
    // other braces convert. The board starts on normal, so three taps give wood, dark and normal
    // again.
    for (auto [look, name] : {std::pair{"ThemeWood", "Theme WOOD"}, {"ThemeDark", "Theme DARK"}, {"ThemeNormal", "Theme NORMAL"}}) {
        Tap("PauseDebugPanel/ThemeButton");
        EXPECT_EQ(TextAt("PauseDebugPanel/ThemeButton/Label"), name);
        EXPECT_EQ(shown(), look);  // the game is paused: the switch still shows at once
    }
    // The fourth tap moves from normal to wood, stored as 1. The default of -1 makes a key that
    // was never written fail the check.
    Tap("PauseDebugPanel/ThemeButton");
    EXPECT_EQ(engine::SettingsStore::GetInt("Theme", -1), 1);
}

TEST_F(GameSceneTest, TheStoredThemeIsReadWhenTheBoardStarts) {
    // Written before `Build()` so that the board finds it at its start. 2 is dark, in line with
    // wood being stored as 1.
    engine::SettingsStore::SetInt("Theme", 2);
    Build();
    auto* board = engine::GameObject::Find("Board");
    ASSERT_NE(board, nullptr);
    engine.RunFrames(1);
    EXPECT_TRUE(board->transform()->Find("ThemeDark")->gameObject()->activeSelf());
    EXPECT_FALSE(board->transform()->Find("ThemeNormal")->gameObject()->activeSelf());
}

TEST_F(GameSceneTest, TheLevelManagerSetsThePublisherSdkUpOnceWhenCreated) {
    engine::PublisherSdkRecorder sdk;
    // Must come before `Build()`, which creates the level manager and runs its first frame; a
    // recorder set later would miss the call.
    engine::PublisherSdk::SetInstance(&sdk);
    Build();
    // The extra frames would expose a set-up that is repeated per frame.
    engine.RunFrames(5);
    EXPECT_EQ(sdk.initializeFrames().size(), 1u);
    Tap("WaitingPanel");
    manager->RetryCurrentLevel();  // a new run is no new manager
    engine.RunFrames(2);
    // The recorder lives on this test's stack, so the global pointer is cleared before it goes out
    // of scope. Its recorded frames can still be read below.
    engine::PublisherSdk::SetInstance(nullptr);
    EXPECT_EQ(sdk.initializeFrames().size(), 1u);
}

/*
 * Drives the success, fail, pause and debug pause panels through taps, raised events and direct
 * calls, then checks the texts, switches and stored settings they leave behind. Each test calls
 * Build() before it touches the screens, and a pause opens the debug panel where the dev override
 * was set beforehand. The panels share their state with the test through the level data, the
 * settings store, the manager and the input manager, so a test often changes one of these and then
 * opens a panel to see it read.
 */
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/shared/GameEventListener.h"
#include "game/ui/ingame/UISuccess.h"
#include "tests/game/ui/InGameUiWorld.h"

namespace {

class PanelsTest : public InGameUiWorld {
protected:
    /// Counts the raises of `event`.
    void Count(const std::shared_ptr<CustomEvent::GameEvent>& event, int& counter) {
        // The object stays inactive while the listener gets its event and response, so both are in
        // place before it goes active.
        auto* go = engine::GameObject::Create("Counter");
        go->SetActive(false);
        auto* l = go->AddComponent<CustomEvent::GameEventListener>();
        l->gameEvent = event;
        // The counter is captured by reference, so it must stay alive for as long as the event can
        // still be raised.
        l->response.AddListener([&counter] { ++counter; });
        go->SetActive(true);
    }

    // Needs the waiting panel to be up. It ends on PausePanel, or on PauseDebugPanel under the dev
    // override.
    void StartAndPause() {
        Tap("WaitingPanel");
        Tap("RunningPanel/Pause");
    }
};

}  // namespace

TEST_F(PanelsTest, SuccessPanelShowsLevelScoreStarsAndRetryBelowThreeStars) {
    Build();
    struct Case {
        int stars;
        float score;
        const char* scoreText;
        bool retryShown;
    };
    const Case cases[] = {
        {0, 12.0f, "12", true},
        {1, 60.5f, "60", true},
        {2, 149.9f, "149", true},  // truncated, never rounded up
        {3, 150.0f, "150", false},
    };
    // OnGameStart leaves the success panel of the round before, so each raise has to open it anew.
    for (const Case& c : cases) {
        ui->OnGameStart();
        // The index counts from zero while the label counts from one: 4 is shown as "Lv. 5".
        levelData->currentPlayingLevel = 4;
        // The score goes into both the level data and the shared value, so the two agree within a
        // round.
        levelData->SetScore(c.stars, c.score);
        scoreValue->RuntimeValue = c.score;
        successEvent->Raise();
        ASSERT_EQ(Panel(), "SuccessPanel");
        EXPECT_EQ(TextAt("SuccessPanel/Level"), "Lv. 5");
        EXPECT_EQ(TextAt("SuccessPanel/Score"), c.scoreText);
        EXPECT_EQ(Find("SuccessPanel/Retry")->activeSelf(), c.retryShown) << c.stars;
        EXPECT_TRUE(Find("SuccessPanel/Next")->activeSelf());

        auto* stars = Find<engine::Animator>("SuccessPanel/Stars");
        // Reading the parameter through the constant and again by its literal name ties the two
        // together; renaming only one of them fails here.
        EXPECT_EQ(stars->GetInteger(Script::UI::UISuccess::Star), c.stars);
        EXPECT_EQ(stars->GetInteger("StarCount"), c.stars);
        // The animator needs time to move on to the state named after the count, for example
        // "Stars2" for two stars.
        engine.RunFor(1.0f);
        EXPECT_EQ(stars->currentState(), "Stars" + std::to_string(c.stars));
        int shown = 0;
        // Each active fill adds 1 and each inactive one 0, so two stars must give a sum of 2.
        for (int i = 1; i <= 3; ++i) shown += Find("SuccessPanel/Stars/Star" + std::to_string(i) + "/Fill")->activeSelf();
        EXPECT_EQ(shown, c.stars);
    }
}

TEST_F(PanelsTest, FailPanelShowsTheLevel) {
    Build();
    Tap("WaitingPanel");
    levelData->currentPlayingLevel = 2;
    failEvent->Raise();
    EXPECT_EQ(TextAt("FailPanel/Level"), "Lv. 3");
}

TEST_F(PanelsTest, HapticSwitchIsStoredAndAppliedAtOnce) {
    Build();
    EXPECT_TRUE(manager->isHapticOn);
    StartAndPause();
    ASSERT_EQ(Panel(), "PausePanel");
    EXPECT_EQ(TextAt("PausePanel/Level"), "Lv. 1");
    auto* toggle = Find<engine::Toggle>("PausePanel/Vibration");
    EXPECT_TRUE(toggle->isOn());  // nothing stored: on

    Tap("PausePanel/Vibration");
    EXPECT_FALSE(toggle->isOn());
    // The fallback of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(engine::SettingsStore::GetInt("isHapticOn", -1), 0);
    EXPECT_FALSE(manager->isHapticOn);  // the triggers stop their pulses from now on

    // The choice is kept across launches: the stored value is written to the file.
    engine::SettingsStore::Reload();
    EXPECT_EQ(engine::SettingsStore::GetInt("isHapticOn", -1), 0);

    Tap("PausePanel/Resume");
    // The switch is set to the wrong position without its callback, so the store keeps 0 and only
    // a fresh read on opening can turn it off again.
    toggle->SetIsOnWithoutNotify(true);  // whatever the switch showed, opening reads the store
    Tap("RunningPanel/Pause");
    EXPECT_FALSE(toggle->isOn());

    Tap("PausePanel/Vibration");
    EXPECT_EQ(engine::SettingsStore::GetInt("isHapticOn", -1), 1);
    EXPECT_TRUE(manager->isHapticOn);
}

TEST_F(PanelsTest, DebugPauseShowsTheCurrentStateOfEverySwitch) {
    Moravel::BuildTools::BuildSetting::SetDevOverride(true);
    Build();
    int shows = 0;
    // Counting starts after Build(), so the single raise expected below comes from opening the
    // panel.
    Count(showLevelTextEvent, shows);
    StartAndPause();
    ASSERT_EQ(Panel(), "PauseDebugPanel");
    const std::string card = "PauseDebugPanel/";
    EXPECT_EQ(TextAt(card + "Level"), "Lv. 1");
    EXPECT_EQ(TextAt(card + "ShootingTypeToggle/Label"), "ARROW_TIMING");
    EXPECT_FALSE(Find<engine::Toggle>(card + "ShootingTypeToggle")->isOn());
    EXPECT_TRUE(Find<engine::Toggle>(card + "LevelTextToggle")->isOn());
    EXPECT_EQ(TextAt(card + "LevelTextToggle/Label"), "Level Text On");
    EXPECT_EQ(shows, 1);  // applied at once on opening
    EXPECT_FALSE(Find<engine::Toggle>(card + "MapSetToggle")->isOn());
    EXPECT_EQ(TextAt(card + "MapSetToggle/Label"), "Normal Maps");
    EXPECT_EQ(inputManager->shootingType, InputManager::ShootingType::ARROW_TIMING);  // opening changed nothing
}

TEST_F(PanelsTest, DebugSwitchesAndCoinButtonAct) {
    Moravel::BuildTools::BuildSetting::SetDevOverride(true);
    Build();
    StartAndPause();
    const std::string card = "PauseDebugPanel/";

    Tap(card + "ShootingTypeToggle");
    EXPECT_EQ(inputManager->shootingType, InputManager::ShootingType::SWIPE);
    EXPECT_EQ(TextAt(card + "ShootingTypeToggle/Label"), "SWIPE");

    // Two taps make a round trip: the first also swaps the current level settings at once, the
    // second brings the normal maps back.
    Tap(card + "MapSetToggle");
    EXPECT_TRUE(manager->onCPITest);
    EXPECT_EQ(TextAt(card + "MapSetToggle/Label"), "CPI Test Maps");
    EXPECT_EQ(InputManager::levelSettings->name(), "CPILevel01");
    Tap(card + "MapSetToggle");
    EXPECT_FALSE(manager->onCPITest);
    EXPECT_EQ(TextAt(card + "MapSetToggle/Label"), "Normal Maps");

    // The check is relative to the balance before the tap, so the starting amount does not matter.
    const int coins = Moravel::Core::User::Coin();
    Tap(card + "CoinButton");
    EXPECT_EQ(Moravel::Core::User::Coin(), coins + 100);

    int hides = 0;
    Count(hideLevelTextEvent, hides);
    Tap(card + "LevelTextToggle");
    EXPECT_EQ(TextAt(card + "LevelTextToggle/Label"), "Level Text Off");
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(ui->levelText->gameObject()->activeSelf());
    EXPECT_FALSE(engine::SettingsStore::HasKey("isLevelTextOn"));  // the switch's changes are not stored
}

TEST_F(PanelsTest, DebugPauseReadsTheStoredLevelTextSwitchAndTheMapSet) {
    Moravel::BuildTools::BuildSetting::SetDevOverride(true);
    // Stored before Build() so that the first opening of the panel already finds the switch off.
    engine::SettingsStore::SetInt("isLevelTextOn", 0);
    Build();
    manager->ShowCPIMaps();
    StartAndPause();
    const std::string card = "PauseDebugPanel/";
    EXPECT_FALSE(Find<engine::Toggle>(card + "LevelTextToggle")->isOn());
    EXPECT_EQ(TextAt(card + "LevelTextToggle/Label"), "Level Text Off");
    EXPECT_FALSE(ui->levelText->gameObject()->activeSelf());  // the hide event went out
    EXPECT_TRUE(Find<engine::Toggle>(card + "MapSetToggle")->isOn());
    EXPECT_EQ(TextAt(card + "MapSetToggle/Label"), "CPI Test Maps");
}

TEST_F(PanelsTest, DebugLevelButtonsChangeTheLevelAndUnpause) {
    Moravel::BuildTools::BuildSetting::SetDevOverride(true);
    Build();
    StartAndPause();
    // The level index goes from 0 to 1 and the waiting panel returns, which is what lets
    // StartAndPause() run again below.
    Tap("PauseDebugPanel/Next");
    EXPECT_EQ(Panel(), "WaitingPanel");
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(levelData->currentPlayingLevel, 1);

    StartAndPause();
    Tap("PauseDebugPanel/Prev");
    EXPECT_EQ(levelData->currentPlayingLevel, 0);

    StartAndPause();
    Tap("PauseDebugPanel/BallsButton");
    EXPECT_EQ(InputManager::levelSettings->ballLimit->RuntimeValue, 77);
}

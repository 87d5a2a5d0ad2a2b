#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/gameplay/shared/IInitializable.h"

namespace engine {
class Text;
}

/// The screens over the board during a level: one of six full-screen panels is on at a time
/// (waiting to start, running, pause, debug pause, success, fail). Its operations are called by
/// the game events and buttons of the scene at the level's moments; each switches the panels,
/// and some show the level number, load or unload the "Title" overlay, stop or restart the game
/// clock and report the level's start, completion or failure to analytics.
///
/// The app losing focus or going to the background while a level is being played pauses it as
/// the pause button would, so a player who comes back finds the pause panel.
class UIManager : public engine::Component, public Script::CustomTrigger::IInitializable {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    std::string TypeName() const override { return "UIManager"; }

    /// The scene that lies over the board while a level waits for its start.
    static constexpr const char* kTitleScene = "Title";

    // ---- editor ----
    engine::Handle<engine::GameObject> waitingToStartPanel;
    engine::Handle<engine::GameObject> runningPanel;
    engine::Handle<engine::GameObject> pausePanel;
    engine::Handle<engine::GameObject> pauseDebugPanel;
    engine::Handle<engine::GameObject> successPanel;
    engine::Handle<engine::GameObject> failPanel;
    /// The level number on the waiting and running panels ("Lv.3").
    engine::Handle<engine::Text> levelText;
    /// The level's name on the pause panels ("Lv. " + the level settings asset's name).
    engine::Handle<engine::Text> levelTextOnPause;

    /// Runs Init: the manager starts on the waiting panel with the title loading.
    void Awake() override;
    /// Pauses a level in play when the app goes to the background.
    void OnApplicationPause(bool paused) override;

    // ---- operations (bound to events and buttons in the scene) ----

    /// Back to the first screen: the waiting panel, the level number, and the "Title" scene
    /// loading additively (unless it is loaded already).
    void Init() override;
    /// The running panel: unloads "Title", shows the level number, restarts the play clock and
    /// reports the level start (stage = GetCurrentLevelByClearLevelIndex()).
    void OnGameStart();
    /// Stops game time (time scale 0), shows the debug pause panel in a development build and the
    /// pause panel otherwise, and writes "Lv. " + the level settings' name on levelTextOnPause.
    void OnGamePause();
    /// Game time back to the speed it ran at before the pause (1, or the winning finale's 1.25)
    /// and the running panel.
    void OnGameResume();
    /// The success panel; reports the completion with the total score truncated and the play
    /// time in wall-clock seconds since the last start or failure.
    void OnGameSuccess();
    /// The fail panel; restarts the play clock and reports the failure with the total score.
    void OnGameFail();
    /// Shows / hides the level number (the debug level text switch's events).
    void ShowLevelText();
    void HideLevelText();

    /// The level number shown: the last cleared level + 2 (1 when none is cleared).
    static int GetCurrentLevelByClearLevelIndex();

    /// The wall clock of the play time (tests step it by hand); nullptr restores the real one.
    static void SetClock(Clock clock);

    /// The panel that is on now, or nullptr when none is (tests and tools).
    engine::GameObject* CurrentPanel() const;

private:
    void ShowPanel(const engine::Handle<engine::GameObject>& on);
    void RefreshLevelText();
    static std::chrono::system_clock::time_point Now();

    std::chrono::system_clock::time_point _startTime{};
    /// The time scale when the game was paused (resume restores it).
    float timeScaleBeforePause = 1.0f;
    static inline Clock clock_;
};

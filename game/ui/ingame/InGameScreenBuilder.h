#pragma once
#include <memory>

#include "game/gameplay/shared/GameEvent.h"
#include "game/gameplay/shared/PlayingLevelData.h"

namespace engine {
class AnimatorController;
class Scene;
}  // namespace engine

class UIManager;

namespace Script::UI {

/// The shared assets the in-game screens talk to (normally the level manager's).
struct InGameScreenAssets {
    std::shared_ptr<PlayingLevelData> globalLevelData;
    std::shared_ptr<CustomEvent::GameEvent> successEvent;
    std::shared_ptr<CustomEvent::GameEvent> failEvent;
    std::shared_ptr<CustomEvent::GameEvent> gotoFirstUIEvent;
    std::shared_ptr<CustomEvent::GameEvent> showLevelTextEvent;
    std::shared_ptr<CustomEvent::GameEvent> hideLevelTextEvent;
};

/// Builds the in-game screens in code with their default phone layout: a portrait canvas scaled
/// from 1080 x 1920 (the whole reference area always visible), the level number at the top, the
/// six panels with their texts, switches and thumb-sized buttons, the score and ball monitors on
/// the running panel and a three-star display on the success panel. Everything is wired as a
/// game scene wires it:
///
///  - the game events call UIManager: success -> OnGameSuccess, fail -> OnGameFail,
///    back to the first screen -> Init, show / hide level text -> ShowLevelText / HideLevelText
///    (the listeners sit on the canvas root, which is never switched off);
///  - the start control calls PegfallManager.OnGameStart then UIManager.OnGameStart; pause and
///    resume call UIManager.OnGamePause / OnGameResume; next, retry and previous call
///    PegfallManager.GotoNextLevel / RetryCurrentLevel / GotoPrevLevel (the manager found through
///    PegfallManager.Instance when pressed); the debug panel also offers ForceSuccessTest,
///    InputManager.UnlimitBallTest and UIPauseDebug.OnCoinAdd.
///
/// Objects are named so that paths find them: "WaitingToStartPanel/StartButton",
/// "RunningPanel/PauseButton", "PausePanel/Card/ResumeButton", "PausePanel/Card/HapticToggle",
/// "PauseDebugPanel/Card/ResumeButton", ".../PrevButton", ".../RetryButton", ".../NextButton",
/// ".../CoinButton", ".../WinButton", ".../BallsButton", ".../LevelTextToggle", ".../MapSetToggle",
/// ".../ShootingTypeToggle", "SuccessPanel/Card/NextButton", "SuccessPanel/Card/RetryButton",
/// "SuccessPanel/Card/Stars", "FailPanel/Card/RetryButton".
class InGameScreenBuilder {
public:
    /// Builds the screens in the active scene and returns their manager (awake: the waiting panel
    /// is on and the "Title" overlay is loading).
    static UIManager* Build(const InGameScreenAssets& assets);

    /// The star display's state machine: an integer "StarCount"; states "Stars0".."Stars3" show
    /// that many of the children "Star1/Fill".."Star3/Fill", popping them in one after another.
    static std::shared_ptr<engine::AnimatorController> StarDisplayController();
};

}  // namespace Script::UI

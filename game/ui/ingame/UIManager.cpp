#include "game/ui/ingame/UIManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/framework/buildtools/BuildSetting.h"
#include "game/framework/core/Analytics.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/ui/ingame/GeneralNumberFormat.h"

using Moravel::Core::Analytics;
using Script::PegfallManager;

void UIManager::Awake() { Init(); }

void UIManager::OnApplicationPause(bool paused) {
    if (!paused || !runningPanel || !runningPanel->activeSelf()) return;
    // The winning finale has already decided the level: nothing is left to pause for.
    if (PegfallManager* m = PegfallManager::Instance.get(); m && m->gameState &&
                                                            m->gameState->CurrentState.Value() ==
                                                                CustomEvent::GlobalGameState::GameState::GameOver) {
        return;
    }
    OnGamePause();
}

void UIManager::Init() {
    ShowPanel(waitingToStartPanel);
    RefreshLevelText();
    // A retry while the overlay is still up must not stack a second copy of it.
    if (!engine::SceneManager::GetSceneByName(kTitleScene)) {
        engine::SceneManager::LoadScene(kTitleScene, engine::LoadSceneMode::Additive);
    }
}

void UIManager::OnGameStart() {
    engine::SceneManager::UnloadSceneAsync(kTitleScene);
    ShowPanel(runningPanel);
    RefreshLevelText();
    _startTime = Now();
    Analytics::Event_Start(Analytics::PROGRESSION_EVENT, GetCurrentLevelByClearLevelIndex(), -1);
}

void UIManager::OnGamePause() {
    // Pausing twice must not make the pause the speed to come back to.
    if (engine::Time::timeScale > 0.0f) timeScaleBeforePause = engine::Time::timeScale;
    engine::Time::timeScale = 0.0f;
    ShowPanel(Moravel::BuildTools::BuildSetting::IS_DEV() ? pauseDebugPanel : pausePanel);

    std::shared_ptr<LevelSettings> settings = InputManager::levelSettings;
    if (!settings && PegfallManager::Instance) settings = PegfallManager::Instance->levelSettings;
    if (!settings) engine::Debug::LogError("[UIManager] OnGamePause: no level settings; the pause text has no level name");
    if (engine::Text* t = levelTextOnPause.get()) t->text = "Lv. " + (settings ? settings->name() : std::string());
}

void UIManager::OnGameResume() {
    // The winning finale runs fast; a pause during it comes back to that speed, not to 1.
    engine::Time::timeScale = timeScaleBeforePause;
    timeScaleBeforePause = 1.0f;
    ShowPanel(runningPanel);
}

void UIManager::OnGameSuccess() {
    ShowPanel(successPanel);
    // Through double: a float tick count of nanoseconds would lose the seconds' fraction.
    const float playTime = static_cast<float>(std::chrono::duration<double>(Now() - _startTime).count());
    Analytics::Event_Complete(Analytics::PROGRESSION_EVENT, GetCurrentLevelByClearLevelIndex(),
                              Script::UI::GeneralNumberFormat::TruncateTowardZero(PegfallManager::GetTotalScore()),
                              playTime, 0);
}

void UIManager::OnGameFail() {
    ShowPanel(failPanel);
    _startTime = Now();
    Analytics::Event_Fail(Analytics::PROGRESSION_EVENT, GetCurrentLevelByClearLevelIndex(),
                          Script::UI::GeneralNumberFormat::TruncateTowardZero(PegfallManager::GetTotalScore()));
}

void UIManager::ShowLevelText() {
    if (levelText) levelText->gameObject()->SetActive(true);
}

void UIManager::HideLevelText() {
    if (levelText) levelText->gameObject()->SetActive(false);
}

int UIManager::GetCurrentLevelByClearLevelIndex() { return PegfallManager::GetLastClearLevel() + 2; }

void UIManager::SetClock(Clock clock) { clock_ = std::move(clock); }

engine::GameObject* UIManager::CurrentPanel() const {
    for (const auto* p : {&waitingToStartPanel, &runningPanel, &pausePanel, &pauseDebugPanel, &successPanel, &failPanel}) {
        if (*p && (*p)->activeSelf()) return p->get();
    }
    return nullptr;
}

void UIManager::ShowPanel(const engine::Handle<engine::GameObject>& on) {
    // Off first, then on: a panel's OnDisable never runs after the new panel's OnEnable.
    for (const auto* p : {&waitingToStartPanel, &runningPanel, &pausePanel, &pauseDebugPanel, &successPanel, &failPanel}) {
        if (*p && p->get() != on.get()) (*p)->SetActive(false);
    }
    if (on) {
        on->SetActive(true);
    } else {
        engine::Debug::LogError("[UIManager] a panel is not set in the scene; no panel is shown");
    }
}

void UIManager::RefreshLevelText() {
    if (engine::Text* t = levelText.get()) t->text = "Lv." + std::to_string(GetCurrentLevelByClearLevelIndex());
}

std::chrono::system_clock::time_point UIManager::Now() {
    return clock_ ? clock_() : std::chrono::system_clock::now();
}

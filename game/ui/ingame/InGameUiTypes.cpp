/*
 * Describes the in-game UI components to the type registry by name, so that scene data and calls
 * bound by name can find their fields and methods. Each Component call opens one class, and the
 * chained Field and Method calls add pairs of a string and a member pointer, or a lambda where no
 * instance is needed. The strings are the contract: they have to match what scenes and code use,
 * whatever the C++ members are called.
 */
#include "game/ui/ingame/InGameUiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/ingame/ColorBlindToggle.h"
#include "game/ui/ingame/IntValueMonitor.h"
#include "game/ui/ingame/LevelNumberLabel.h"
#include "game/ui/ingame/Loading.h"
#include "game/ui/ingame/ScoreMonitor.h"
#include "game/ui/ingame/UIFail.h"
#include "game/ui/ingame/UIManager.h"
#include "game/ui/ingame/UIPause.h"
#include "game/ui/ingame/UIPauseDebug.h"
#include "game/ui/ingame/UISuccess.h"

void RegisterInGameUiTypes(engine::TypeRegistry& registry) {
    using namespace Script::UI;

    // InGameScreenBuilder binds buttons and game event listeners to these methods by strings, for
    // instance "UIManager" with "OnGamePause". A name changed only here would leave those calls
    // without a target.
    registry.Component<UIManager>("UIManager")
        .Field("waitingToStartPanel", &UIManager::waitingToStartPanel)
        .Field("runningPanel", &UIManager::runningPanel)
        .Field("pausePanel", &UIManager::pausePanel)
        .Field("pauseDebugPanel", &UIManager::pauseDebugPanel)
        .Field("successPanel", &UIManager::successPanel)
        .Field("failPanel", &UIManager::failPanel)
        .Field("levelText", &UIManager::levelText)
        .Field("levelTextOnPause", &UIManager::levelTextOnPause)
        .Method("Init", &UIManager::Init)
        .Method("OnGameStart", &UIManager::OnGameStart)
        .Method("OnGamePause", &UIManager::OnGamePause)
        .Method("OnGameResume", &UIManager::OnGameResume)
        .Method("OnGameSuccess", &UIManager::OnGameSuccess)
        .Method("OnGameFail", &UIManager::OnGameFail)
        .Method("ShowLevelText", &UIManager::ShowLevelText)
        .Method("HideLevelText", &UIManager::HideLevelText);

    registry.Component<UISuccess>("UISuccess")
        .Field("globalLevelData", &UISuccess::globalLevelData)
        .Field("levelText", &UISuccess::levelText)
        .Field("scoreText", &UISuccess::scoreText)
        .Field("scoreValue", &UISuccess::scoreValue)
        .Field("starAnimator", &UISuccess::starAnimator)
        .Field("nextGameBtn", &UISuccess::nextGameBtn)
        .Field("retryGameBtn", &UISuccess::retryGameBtn);

    registry.Component<UIFail>("UIFail")
        .Field("globalLevelData", &UIFail::globalLevelData)
        .Field("levelText", &UIFail::levelText);

    registry.Component<Script::UI::ColorBlindToggle>("ColorBlindToggle").Field("toggle", &Script::UI::ColorBlindToggle::toggle);
    registry.Component<UIPause>("UIPause")
        .Field("levelText", &UIPause::levelText)
        .Field("hapticToggle", &UIPause::hapticToggle)
        .Field("globalLevelData", &UIPause::globalLevelData);

    // OnCoinAdd is what the builder's "+100" button calls by name. The builder leaves `theme` and
    // `themeText` unset and fills the other fields listed here itself.
    registry.Component<UIPauseDebug>("UIPauseDebug")
        .Field("globalLevelData", &UIPauseDebug::globalLevelData)
        .Field("levelText", &UIPauseDebug::levelText)
        .Field("shootingTypeToggle", &UIPauseDebug::shootingTypeToggle)
        .Field("shootingTypeText", &UIPauseDebug::shootingTypeText)
        .Field("onOffLevelToggle", &UIPauseDebug::onOffLevelToggle)
        .Field("onOffLevelText", &UIPauseDebug::onOffLevelText)
        .Field("showLevelTextEvent", &UIPauseDebug::showLevelTextEvent)
        .Field("hideLevelTextEvent", &UIPauseDebug::hideLevelTextEvent)
        .Field("onCPITestToggle", &UIPauseDebug::onCPITestToggle)
        .Field("onCPITestText", &UIPauseDebug::onCPITestText)
        .Field("theme", &UIPauseDebug::theme)
        .Field("themeText", &UIPauseDebug::themeText)
        .Method("OnCoinAdd", &UIPauseDebug::OnCoinAdd)
        .Method("OnNextTheme", &UIPauseDebug::OnNextTheme);

    // Show and Hide are called on the class, not on an object, so the lambdas ignore the Loading
    // they receive; it only serves as the target that a call list needs.
    registry.Component<Loading>("Loading")
        .Method("Show", [](Loading&) { Loading::Show(); })
        .Method("Hide", [](Loading&) { Loading::Hide(); });

    // Both texts are targets for the same number. The number itself is not a field, since Update
    // fetches it from the level settings.
    registry.Component<IntValueMonitor>("IntValueMonitor")
        .Field("text", &IntValueMonitor::text)
        .Field("inGameText", &IntValueMonitor::inGameText);
    registry.Component<ScoreMonitor>("ScoreMonitor").Field("text", &ScoreMonitor::text);

    // `format` can be set per label, so one class serves "{0}" as well as "Level {0}".
    registry.Component<LevelNumberLabel>("LevelNumberLabel")
        .Field("globalLevelData", &LevelNumberLabel::globalLevelData)
        .Field("text", &LevelNumberLabel::text)
        .Field("format", &LevelNumberLabel::format);
}

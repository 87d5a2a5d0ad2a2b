/*
 * Drives the debug switches in two directions. OnEnable pulls the current state into the switches
 * and captions, while the listeners connected in Start push a flip out to the input manager, the
 * level manager or the level text events. Switches are filled without notifying, so showing a
 * state does not run its handler; the level text handler is then called directly.
 */
#include "game/ui/ingame/UIPauseDebug.h"

#include "engine/core/Debug.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/metagame/profile/User.h"

namespace Script::UI {

namespace {

const char* ShootingTypeName(InputManager::ShootingType t) {
    switch (t) {
        case InputManager::ShootingType::ARROW_TIMING: return "ARROW_TIMING";
        case InputManager::ShootingType::SWIPE: return "SWIPE";
    }
    // Reached for a value outside the two cases, so the caption still gets a printable string.
    return "?";
}

// Clearing the id makes a repeated call do nothing, and a toggle that is already gone is skipped.
void Unlisten(engine::Handle<engine::Toggle>& toggle, int& id) {
    if (toggle && id) toggle->onValueChanged.RemoveListener(id);
    id = 0;
}

}  // namespace

void UIPauseDebug::Start() {
    if (shootingTypeToggle) {
        // The listeners capture this, so they must not outlive the panel; the returned ids are
        // kept for OnDestroy to disconnect them.
        shootingListener_ = shootingTypeToggle->onValueChanged.AddListener([this](bool v) { OnShootingTypeToggle(v); });
    }
    if (onOffLevelToggle) {
        levelTextListener_ = onOffLevelToggle->onValueChanged.AddListener([this](bool v) { OnLevelTextToggle(v); });
    }
    if (onCPITestToggle) {
        cpiListener_ = onCPITestToggle->onValueChanged.AddListener([this](bool v) { OnToggleCPITest(v); });
    }
}

void UIPauseDebug::OnDestroy() {
    Unlisten(shootingTypeToggle, shootingListener_);
    Unlisten(onOffLevelToggle, levelTextListener_);
    Unlisten(onCPITestToggle, cpiListener_);
}

void UIPauseDebug::OnEnable() {
    if (levelText && globalLevelData) levelText->text = globalLevelData->GetLevel();
    ShowShootingType();
    if (onOffLevelToggle) onOffLevelToggle->SetIsOnWithoutNotify(engine::SettingsStore::GetInt(kLevelTextKey, 1) == 1);
    if (onCPITestToggle) {
        // Without a level manager the switch and its caption fall back to the normal maps.
        const bool cpi = PegfallManager::Instance && PegfallManager::Instance->onCPITest;
        onCPITestToggle->SetIsOnWithoutNotify(cpi);
        ShowMapSet(cpi);
    }
    // Must follow the silent update of the switch above, since it reads the switch back. The
    // listener did not run there, so this call sets the caption and raises the matching event;
    // with no switch in the scene the level text counts as on.
    OnLevelTextToggle(onOffLevelToggle ? onOffLevelToggle->isOn() : true);
    ShowTheme();
}

void UIPauseDebug::OnLevelTextToggle(bool flag) {
    if (onOffLevelText) onOffLevelText->text = flag ? "Level Text On" : "Level Text Off";
    const auto& event = flag ? showLevelTextEvent : hideLevelTextEvent;
    if (event) {
        event->Raise();
    } else {
        engine::Debug::LogError(std::string("[UIPauseDebug] ") + (flag ? "showLevelTextEvent" : "hideLevelTextEvent") +
                                " is not set");
    }
}

void UIPauseDebug::OnToggleCPITest(bool flag) {
    ShowMapSet(flag);
    PegfallManager* m = PegfallManager::Instance.get();
    if (!m) {
        engine::Debug::LogError("[UIPauseDebug] no PegfallManager; the map set stays as it is");
        return;
    }
    if (flag) {
        m->ShowCPIMaps();
    } else {
        m->ShowNormalMaps();
    }
}

void UIPauseDebug::OnCoinAdd() { Moravel::Core::User::SetCoin(Moravel::Core::User::Coin() + 100); }

void UIPauseDebug::OnShootingTypeToggle(bool swipe) {
    if (InputManager* input = InputManager::Instance.get()) {
        input->OnShootMethodChanged(swipe);
    } else {
        engine::Debug::LogError("[UIPauseDebug] no InputManager; the shooting type stays as it is");
    }
    // Reads the type back from the input manager instead of trusting the flag, so switch and
    // caption show what is really in use. The silent set inside keeps this from calling the
    // handler again.
    ShowShootingType();
}

void UIPauseDebug::ShowShootingType() {
    InputManager* input = InputManager::Instance.get();
    if (!input) return;
    if (shootingTypeText) shootingTypeText->text = ShootingTypeName(input->shootingType);
    if (shootingTypeToggle) {
        shootingTypeToggle->SetIsOnWithoutNotify(input->shootingType == InputManager::ShootingType::SWIPE);
    }
}

void UIPauseDebug::OnNextTheme() {
    if (!theme) {
        engine::Debug::LogError("[UIPauseDebug] theme is not set; the board keeps its theme");
        return;
    }
    // The 3 below matches the three names in ShowTheme: from DARK (2), (2 + 1) % 3 gives 0, NORMAL
    // again. A further theme needs both places changed.
    const int current = static_cast<int>(theme->RuntimeTheme.Value());
    // A stored value out of range starts the round again from NORMAL.
    const int next = Theme::IsValid(theme->RuntimeTheme.Value()) ? (current + 1) % 3 : 0;
    theme->OnChangeTheme(next);
    ShowTheme();
}

void UIPauseDebug::ShowTheme() {
    if (!themeText || !theme) return;
    const char* names[] = {"NORMAL", "WOOD", "DARK"};
    const auto value = theme->RuntimeTheme.Value();
    // The validity check comes before the array is indexed, so an out-of-range theme prints "Theme
    // ?" and never reads past the names.
    themeText->text = std::string("Theme ") + (Theme::IsValid(value) ? names[static_cast<int>(value)] : "?");
}

void UIPauseDebug::ShowMapSet(bool cpi) {
    if (onCPITestText) onCPITestText->text = cpi ? "CPI Test Maps" : "Normal Maps";
}

}  // namespace Script::UI

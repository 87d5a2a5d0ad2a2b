/*
 * Ties the haptics switch to the settings store and the running level. Start connects the
 * listener, OnEnable loads the stored choice into the switch, and a flip goes through ApplyHaptic.
 */
#include "game/ui/ingame/UIPause.h"

#include "engine/core/Debug.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/level/PegfallManager.h"

namespace Script::UI {

void UIPause::Start() {
    if (!hapticToggle) {
        engine::Debug::LogError("[UIPause] hapticToggle is not set; haptics cannot be switched here");
        return;
    }
    hapticListener_ = hapticToggle->onValueChanged.AddListener([](bool on) { ApplyHaptic(on); });
}

void UIPause::OnEnable() {
    if (levelText && globalLevelData) levelText->text = globalLevelData->GetLevel();
    // Set without notifying, because the listener would otherwise store and apply a value that was
    // only being displayed.
    if (hapticToggle) hapticToggle->SetIsOnWithoutNotify(engine::SettingsStore::GetInt(kHapticKey, 1) == 1);
}

void UIPause::OnDestroy() {
    // An id of 0 stands for no listener, as when Start found no switch.
    if (hapticToggle && hapticListener_) hapticToggle->onValueChanged.RemoveListener(hapticListener_);
    hapticListener_ = 0;
}

void UIPause::ApplyHaptic(bool on) {
    engine::SettingsStore::SetInt(kHapticKey, on ? 1 : 0);
    if (PegfallManager::Instance) PegfallManager::Instance->isHapticOn = on;
}

}  // namespace Script::UI

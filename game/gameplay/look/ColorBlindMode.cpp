/*
 * Loads and stores the colour-blind flag; Set leaves the balls' renderers alone, which
 * BallLook::ApplyModeToAll switches.
 */
#include "game/gameplay/look/ColorBlindMode.h"

#include "engine/storage/SettingsStore.h"

namespace Script::Look {

void ColorBlindMode::Load() { on_ = engine::SettingsStore::GetInt(kPrefsKey, 0) == 1; }

void ColorBlindMode::Set(bool on) {
    on_ = on;
    engine::SettingsStore::SetInt(kPrefsKey, on ? 1 : 0);
}

}  // namespace Script::Look

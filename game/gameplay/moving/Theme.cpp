/*
 * Moves the theme choice between the observable value and the settings store, as a plain integer.
 */
#include "game/gameplay/moving/Theme.h"

#include "engine/core/Debug.h"
#include "engine/storage/SettingsStore.h"

// An enum with a fixed underlying type can hold any int32_t, so a cast 7 is possible and fails
// here.
bool Theme::IsValid(gameTheme value) {
    return value == gameTheme::NORMAL || value == gameTheme::WOOD || value == gameTheme::DARK;
}

void Theme::OnAfterLoad() { RuntimeTheme.SetValue(InitialTheme); }

void Theme::Init() {
    RuntimeTheme.SetValue(static_cast<gameTheme>(engine::SettingsStore::GetInt(kPrefsKey, 0)));
}

void Theme::OnChangeTheme(int index) {
    RuntimeTheme.SetValue(static_cast<gameTheme>(index));
    // Must follow the assignment, since saving reads RuntimeTheme.
    SaveToPrefs();
}

void Theme::SaveToPrefs() {
    engine::SettingsStore::SetInt(kPrefsKey, static_cast<int>(RuntimeTheme.Value()));
}

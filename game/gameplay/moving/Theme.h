#pragma once
#include <cstdint>

#include "engine/core/DataAsset.h"
#include "engine/reactive/ObservableValue.h"

/// The board's visual theme, shared as a data asset by the theme manager and the pins. The
/// player's choice is kept in the settings store under "Theme".
class Theme : public engine::DataAsset {
public:
    enum class gameTheme : int32_t { NORMAL = 0, WOOD = 1, DARK = 2 };

    static constexpr gameTheme InitialTheme = gameTheme::NORMAL;
    /// The settings-store key of the chosen theme.
    static constexpr const char* kPrefsKey = "Theme";

    /// The theme in use; NORMAL whenever the asset is loaded, never saved with it.
    engine::ObservableValue<gameTheme> RuntimeTheme{InitialTheme};

    /// RuntimeTheme <- NORMAL (the stored choice comes back only through Init).
    void OnAfterLoad() override;
    /// RuntimeTheme <- the stored "Theme" value (default 0).
    void Init();
    /// RuntimeTheme <- index, then SaveToPrefs().
    void OnChangeTheme(int index);
    /// Stores RuntimeTheme under "Theme".
    void SaveToPrefs();

    /// True for NORMAL, WOOD and DARK.
    static bool IsValid(gameTheme value);
};

/*
 * Keeps the board decoration in step with the shared theme asset. Start loads the stored choice,
 * then subscribes to the theme value, and the subscription passes values to Apply, which switches
 * the three decorations.
 */
#include "game/gameplay/moving/ThemeManager.h"

#include "engine/core/Debug.h"
#include "engine/reactive/Observables.h"

namespace Script {

namespace {
// An unset or dead handle is skipped, so a theme may go without a decoration.
void Show(const engine::Handle<engine::GameObject>& decoration, bool on) {
    if (decoration) decoration->SetActive(on);
}
}  // namespace

void ThemeManager::Start() {
    if (!theme) {
        engine::Debug::LogError("[ThemeManager] '" + gameObject()->name + "' has no theme: the decoration stays as placed");
        return;
    }
    // The player's stored choice comes back when the board starts.
    theme->Init();
    // The polling closure shares ownership of the asset, so it stays alive while watched.
    std::shared_ptr<Theme> watched = theme;
    themeWatch = engine::Observables::EveryValueChanged([watched] { return watched->RuntimeTheme.Value(); })
                     .Subscribe([this](Theme::gameTheme value) { Apply(value); });
}

void ThemeManager::Apply(Theme::gameTheme value) {
    if (!Theme::IsValid(value)) {
        engine::Debug::LogError("[ThemeManager] theme value " + std::to_string(static_cast<int>(value)) +
                                " is out of range; the decoration is not switched");
        return;
    }
    // Each decoration is compared with the same value, so WOOD gives off, on, off.
    Show(normalTheme, value == Theme::gameTheme::NORMAL);
    Show(woodTheme, value == Theme::gameTheme::WOOD);
    Show(darkTheme, value == Theme::gameTheme::DARK);
}

}  // namespace Script

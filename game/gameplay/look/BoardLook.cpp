/*
 * Writes the current theme's palette colours into the shared materials and puts the earlier
 * colours back when destroyed. Awake loads the colour-blind choice before passing it to the balls,
 * and Start subscribes Apply to the theme once both assets are present. OnDestroy ends that
 * subscription before Restore, so no theme change can recolour the materials afterwards.
 */
#include "game/gameplay/look/BoardLook.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "game/gameplay/look/BallLook.h"
#include "game/gameplay/look/ColorBlindMode.h"

namespace Script::Look {

void BoardLook::Awake() {
    ColorBlindMode::Load();
    BallLook::ApplyModeToAll();
}

void BoardLook::Start() {
    if (!theme || !palette) {
        engine::Debug::LogError("[BoardLook] '" + gameObject()->name +
                                "' needs a theme and a palette: the board keeps its colours");
        return;
    }
    const std::string problem = palette->Problem();
    if (!problem.empty()) {
        engine::Debug::LogError("[BoardLook] palette '" + palette->assetPath() + "': " + problem +
                                "; only the complete entries are used");
    }
    themeWatch_ = theme->RuntimeTheme.Subscribe([this](Theme::gameTheme value) { Apply(value); });
}

void BoardLook::Apply(Theme::gameTheme value) {
    if (!palette) return;
    if (!Theme::IsValid(value)) value = Theme::gameTheme::NORMAL;
    const auto& colors = palette->ColorsFor(value);
    for (std::size_t i = 0; i < palette->materials.size() && i < colors.size(); ++i) {
        const auto& m = palette->materials[i];
        if (!m) continue;
        bool known = false;
        // A material's colour is saved only the first time it is met. Saving it again on a second
        // theme change would record the previous theme's colour as the one to restore.
        for (const auto& [material, color] : loaded_) known = known || material == m;
        if (!known) loaded_.emplace_back(m, m->color());
        m->SetColor(colors[i]);
    }
    applied_ = value;
}

void BoardLook::Restore() {
    for (const auto& [material, color] : loaded_) material->SetColor(color);
    loaded_.clear();
}

void BoardLook::OnDestroy() {
    themeWatch_.Dispose();
    Restore();
}

}  // namespace Script::Look

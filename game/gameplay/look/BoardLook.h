#pragma once
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "game/gameplay/look/ThemePalette.h"
#include "game/gameplay/moving/Theme.h"

namespace engine {
class Material;
}

namespace Script::Look {

/// Gives the board the colours of its theme: whenever the theme asset's RuntimeTheme changes it
/// writes the palette's colours for that theme into the shared materials the palette lists. When
/// it goes away it puts the colours the materials were loaded with back. It also reads the stored
/// colour-blind choice when the board starts.
class BoardLook : public engine::Component {
public:
    std::string TypeName() const override { return "BoardLook"; }

    std::shared_ptr<Theme> theme;
    std::shared_ptr<ThemePalette> palette;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Writes the palette's colours of `value` into the materials (NORMAL for a value out of range).
    void Apply(Theme::gameTheme value);
    /// The theme whose colours are in the materials now.
    Theme::gameTheme applied() const { return applied_; }

private:
    void Restore();

    engine::Subscription themeWatch_;
    std::vector<std::pair<std::shared_ptr<engine::Material>, engine::Color>> loaded_;
    Theme::gameTheme applied_ = Theme::gameTheme::NORMAL;
};

}  // namespace Script::Look

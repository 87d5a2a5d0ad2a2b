#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/reactive/Subscription.h"
#include "game/gameplay/moving/Theme.h"

namespace Script {

/// Reads the stored theme when it starts, then shows the board decoration of the current theme
/// and hides the other two.
class ThemeManager : public engine::Component {
public:
    std::string TypeName() const override { return "ThemeManager"; }

    std::shared_ptr<Theme> theme;
    engine::Handle<engine::GameObject> normalTheme;
    engine::Handle<engine::GameObject> woodTheme;
    engine::Handle<engine::GameObject> darkTheme;

    void Start() override;

private:
    void Apply(Theme::gameTheme value);
    engine::Subscription themeWatch;
};

}  // namespace Script

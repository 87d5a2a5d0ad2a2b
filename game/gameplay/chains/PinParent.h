#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/reactive/Subscription.h"
#include "game/gameplay/moving/Theme.h"

namespace Script::CustomTrigger {

class Pin;

/// Holds the three looks of one pin and shows the one of the board's theme, putting it back
/// (Init) whenever the theme changes.
class PinParent : public engine::Component {
public:
    std::string TypeName() const override { return "PinParent"; }

    std::shared_ptr<Theme> theme;
    engine::Handle<Pin> normalPin;
    engine::Handle<Pin> woodPin;
    engine::Handle<Pin> darkPin;

    void Start() override;

private:
    void Apply(Theme::gameTheme value);
    engine::Subscription themeWatch;
};

}  // namespace Script::CustomTrigger

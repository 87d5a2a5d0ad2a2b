#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Toggle;
}

namespace Script::UI {

/// The colour-blind switch of a settings panel: shows the stored choice each time the panel
/// opens, and switching it turns the balls' marks on or off at once and stores the choice.
class ColorBlindToggle : public engine::Component {
public:
    std::string TypeName() const override { return "ColorBlindToggle"; }

    /// The switch; when not set, the Toggle on the same object.
    engine::Handle<engine::Toggle> toggle;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    /// Stores `on` and applies it to every ball.
    static void Apply(bool on);

private:
    int listener_ = 0;
};

}  // namespace Script::UI

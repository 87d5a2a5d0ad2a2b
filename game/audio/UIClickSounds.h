#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace Script::Audio {

/// Gives every button and switch under `root` (or its own object when none is set) a click
/// sound: the ones there when it starts, shown or hidden.
class UIClickSounds : public engine::Component {
public:
    std::string TypeName() const override { return "UIClickSounds"; }

    /// The canvas whose controls click (scene-set; optional).
    engine::Handle<engine::GameObject> root;

    void Start() override;
    void OnDestroy() override;

    /// Controls that were given the sound.
    int controlCount() const { return static_cast<int>(buttons_.size() + toggles_.size()); }

private:
    std::vector<std::pair<engine::Handle<engine::Button>, int>> buttons_;
    std::vector<std::pair<engine::Handle<engine::Toggle>, int>> toggles_;
};

}  // namespace Script::Audio

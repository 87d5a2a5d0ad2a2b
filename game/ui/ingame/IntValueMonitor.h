#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/gameplay/shared/IntVariable.h"

namespace engine {
class Text;
class TextMesh;
}  // namespace engine

namespace Script::UI {

/// Shows the balls the player has left (the current level's ball limit) on a UI text, a text in
/// the board, or both. Once per frame it compares the value with the one it saw the frame
/// before and rewrites the texts only when it changed; while there is no input manager or no
/// level settings it does nothing.
class IntValueMonitor : public engine::Component {
public:
    std::string TypeName() const override { return "IntValueMonitor"; }

    /// Either may be unset.
    engine::Handle<engine::Text> text;
    engine::Handle<engine::TextMesh> inGameText;

    /// Writes the texts once (nothing while no value has been taken yet).
    void Start() override;
    void Update() override;


private:
    void RefreshText();

    std::shared_ptr<IntVariable> value;
    int32_t prevValue = 0;
};

}  // namespace Script::UI

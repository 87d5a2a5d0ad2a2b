#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/gameplay/shared/FloatVariable.h"

namespace engine {
class Text;
}

namespace Script::UI {

/// Shows the running score of the level ("Score 12.5") from the input manager's score variable.
/// Once per frame it compares the score with the one it saw the frame before and rewrites the
/// text only when it changed; while there is no input manager or no level settings it does
/// nothing.
class ScoreMonitor : public engine::Component {
public:
    std::string TypeName() const override { return "ScoreMonitor"; }

    /// Required.
    engine::Handle<engine::Text> text;

    /// Writes the text once (nothing while no value has been taken yet).
    void Start() override;
    void Update() override;

    /// "Score " + the value in the general number format (up to 7 significant digits).
    static std::string Format(float score);

private:
    void RefreshText();

    std::shared_ptr<FloatVariable> value;
    float prevValue = 0.0f;
};

}  // namespace Script::UI

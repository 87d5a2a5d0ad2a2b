#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/gameplay/shared/PlayingLevelData.h"

namespace engine {
class Text;
}

namespace Script::UI {

/// The fail panel: writes the level each time it is shown.
class UIFail : public engine::Component {
public:
    std::string TypeName() const override { return "UIFail"; }

    std::shared_ptr<PlayingLevelData> globalLevelData;
    engine::Handle<engine::Text> levelText;

    /// levelText <- the level ("Lv. 3").
    void OnEnable() override;
};

}  // namespace Script::UI

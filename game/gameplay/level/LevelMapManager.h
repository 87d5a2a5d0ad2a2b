#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/gameplay/shared/IInitializable.h"
#include "game/gameplay/shared/LevelSettings.h"

namespace Script {

/// Sits on the root object of every level map and holds the map's settings.
class LevelMapManager : public engine::Component, public CustomTrigger::IInitializable {
public:
    std::string TypeName() const override { return "LevelMapManager"; }

    /// The map's level settings (editor).
    std::shared_ptr<LevelSettings> setting;
    /// Stars the goal needs on this map to call the level cleared (editor). Below 0 (the
    /// default) the goal keeps the value set on it in the scene.
    int successStar = -1;

    /// The balls left are back to the authored ball limit.
    void Init() override;
};

}  // namespace Script

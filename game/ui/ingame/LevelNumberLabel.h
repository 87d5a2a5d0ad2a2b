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

/// Writes the number of the level about to be played, counted from 1, on a text when started:
/// the overlay that lies over the board while a level waits for its start shows it. The level
/// comes from `globalLevelData`, else from the level manager's level data, else from the stored
/// progress (the last cleared level + 2).
class LevelNumberLabel : public engine::Component {
public:
    std::string TypeName() const override { return "LevelNumberLabel"; }

    /// Optional: the level manager's is used when unset.
    std::shared_ptr<PlayingLevelData> globalLevelData;
    engine::Handle<engine::Text> text;
    /// "{0}" is replaced by the number.
    std::string format = "{0}";

    void Start() override;

    /// The number the label shows now.
    int LevelNumber() const;
};

}  // namespace Script::UI

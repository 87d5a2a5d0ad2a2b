#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/gameplay/shared/FloatVariable.h"
#include "game/gameplay/shared/PlayingLevelData.h"

namespace engine {
class Animator;
class Button;
class Text;
}  // namespace engine

namespace Script::UI {

/// The success panel: each time it is shown it writes the level and the score, lets the star
/// display play the stars won, and offers the retry button only when fewer than three stars
/// were won. The score is the level's score value, which the chains broken in the finale have
/// multiplied; without it the weighed total stands in.
class UISuccess : public engine::Component {
public:
    std::string TypeName() const override { return "UISuccess"; }

    /// The id of the star display's integer parameter "StarCount".
    static const int Star;

    std::shared_ptr<PlayingLevelData> globalLevelData;
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> scoreText;
    /// The level's score value (the input manager's), read when the panel shows.
    std::shared_ptr<FloatVariable> scoreValue;
    /// The star display; its integer parameter "StarCount" is the number of stars to show.
    engine::Handle<engine::Animator> starAnimator;
    /// Their click handlers are bound in the scene (next level, retry).
    engine::Handle<engine::Button> nextGameBtn;
    engine::Handle<engine::Button> retryGameBtn;

    /// Fills the panel from the level data (each time the panel is shown).
    void OnEnable() override;
};

}  // namespace Script::UI

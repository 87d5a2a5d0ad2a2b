#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/gameplay/shared/PlayingLevelData.h"

/// On the success panel's Next button: after every second level won (levels 2, 4, 6 … counted
/// from 1) Next opens the new-skin screen in its collection mode, which returns to the game
/// scene; the game scene then starts the level after the last one cleared, as Next would have.
class SkinCollectAfterWin : public engine::Component {
public:
    std::string TypeName() const override { return "SkinCollectAfterWin"; }

    /// The level being played (set in the scene).
    std::shared_ptr<PlayingLevelData> globalLevelData;
    /// Every how many won levels the collection screen comes up.
    int everyWonLevels = 2;

    /// Bound to the Next button before the level manager's next-level call.
    void OnNextLevel();
    /// Whether winning the level with this index (from 0) leads to the collection screen.
    bool CollectsAfter(int levelIndex) const;
};

#pragma once
#include <string>

#include "game/triggers/obstacles/BallObstacleBase.h"

namespace Script::CustomTrigger {

/// An obstacle that simply disappears once it has taken its balls.
class BreakableBlock : public BallObstacleBase {
public:
    std::string TypeName() const override { return "BreakableBlock"; }

    /// The common break, then the model is hidden.
    void ShowOnBreakEffect() override;
};

}  // namespace Script::CustomTrigger

#pragma once
#include <memory>

#include "engine/core/DataAsset.h"
#include "game/gameplay/shared/IInitializable.h"
#include "game/gameplay/shared/IntVariable.h"

/// The settings of one level map: its ball allowance and its three goal scores.
class LevelSettings : public engine::DataAsset, public Script::CustomTrigger::IInitializable {
public:
    /// InitialValue: balls the player may shoot; RuntimeValue: balls left.
    std::shared_ptr<IntVariable> ballLimit;
    /// Score for one, two and three stars.
    float goalScore = 50.0f;
    float goalScoreTwoStar = 100.0f;
    float goalScoreThreeStar = 150.0f;

    /// ballLimit.RuntimeValue <- ballLimit.InitialValue (nothing without a ball limit).
    void Init() override;
    /// Stars of a total: 3 from goalScoreThreeStar on, else 2 from goalScoreTwoStar, else 1 from
    /// goalScore, else 0 (inclusive comparisons, from the top).
    int StarCountOf(float total) const;
};

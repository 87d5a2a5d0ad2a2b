#pragma once
#include <cstdint>
#include <string>

#include "engine/core/DataAsset.h"
#include "game/gameplay/shared/IInitializable.h"

/// The level being played, shared by the level manager, the clear checker and the screens.
class PlayingLevelData : public engine::DataAsset, public Script::CustomTrigger::IInitializable {
public:
    /// Zero-based level number over all plays (not the index of the level map).
    int32_t currentPlayingLevel = 0;
    /// Stars reached in the current play, 0 to 3.
    int32_t obtainStarCount = 0;
    /// Total score of the current play (the weighed balls).
    float score = 0.0f;

    /// Level, stars and score <- 0; the level file name is kept.
    void Init() override;
    /// Stars and score <- 0; level number and level file name <- the arguments.
    void Init(int32_t currentLevel, const std::string& levelFileName);
    /// "Lv. {n}" with n = currentPlayingLevel + 1.
    std::string GetLevel() const;
    /// obtainStarCount <- star, score <- score.
    void SetScore(int32_t star, float score);
    /// The name of the level's LevelSettings asset.
    const std::string& LevelFileName() const { return levelFileName; }

private:
    std::string levelFileName;
};

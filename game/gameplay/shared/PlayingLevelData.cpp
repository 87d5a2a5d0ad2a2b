/*
 * Resets and updates the shared record of the current play.
 */
#include "game/gameplay/shared/PlayingLevelData.h"

void PlayingLevelData::Init() {
    currentPlayingLevel = 0;
    obtainStarCount = 0;
    score = 0.0f;
}

void PlayingLevelData::Init(int32_t currentLevel, const std::string& fileName) {
    obtainStarCount = 0;
    score = 0.0f;
    currentPlayingLevel = currentLevel;
    levelFileName = fileName;
}

// The addition is done in 64 bits, so the largest int32_t level cannot overflow; level 0 reads
// "Lv. 1".
std::string PlayingLevelData::GetLevel() const {
    // The screens count levels from 1.
    return "Lv. " + std::to_string(static_cast<int64_t>(currentPlayingLevel) + 1);
}

void PlayingLevelData::SetScore(int32_t star, float newScore) {
    obtainStarCount = star;
    score = newScore;
}

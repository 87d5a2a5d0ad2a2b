/*
 * Refills the ball allowance and grades scores; with the default goals, 120 fails 150, meets 100
 * and earns two stars.
 */
#include "game/gameplay/shared/LevelSettings.h"

void LevelSettings::Init() {
    if (ballLimit) ballLimit->RuntimeValue = ballLimit->InitialValue;
}

int LevelSettings::StarCountOf(float total) const {
    if (total >= goalScoreThreeStar) return 3;
    if (total >= goalScoreTwoStar) return 2;
    if (total >= goalScore) return 1;
    return 0;
}

/*
 * Refills a map's ball allowance, skipping maps without settings or ball limit.
 */
#include "game/gameplay/level/LevelMapManager.h"

namespace Script {

void LevelMapManager::Init() {
    if (setting && setting->ballLimit) setting->ballLimit->RuntimeValue = setting->ballLimit->InitialValue;
}

}  // namespace Script

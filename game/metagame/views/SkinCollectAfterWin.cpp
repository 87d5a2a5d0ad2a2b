/*
 * Sends the player to the new-skin scene after qualifying wins and otherwise does nothing.
 */
#include "game/metagame/views/SkinCollectAfterWin.h"

#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "game/metagame/views/NewSkin.h"

bool SkinCollectAfterWin::CollectsAfter(int levelIndex) const {
    if (everyWonLevels <= 0 || levelIndex < 0) return false;
    // With 2, index 1 gives 2 % 2 = 0 and qualifies, index 2 does not; widening keeps the + 1 from
    // overflowing.
    return (static_cast<long long>(levelIndex) + 1) % everyWonLevels == 0;
}

void SkinCollectAfterWin::OnNextLevel() {
    if (!globalLevelData) {
        engine::Debug::LogError("[SkinCollectAfterWin.OnNextLevel] globalLevelData is not set on \"" + name() + "\"");
        return;
    }
    if (!CollectsAfter(globalLevelData->currentPlayingLevel)) return;
    NewSkin::from = NewSkin::From::Result;
    engine::SceneManager::LoadScene(NewSkin::kSceneName);
}

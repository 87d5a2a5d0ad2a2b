/*
 * Copies the level's label from the shared level data on each enable; without that data the old
 * text stays.
 */
#include "game/ui/ingame/UIFail.h"

#include "engine/core/Debug.h"
#include "engine/ui/Text.h"

namespace Script::UI {

void UIFail::OnEnable() {
    if (!globalLevelData) {
        engine::Debug::LogError("[UIFail] globalLevelData is not set; the fail panel shows no level");
        return;
    }
    if (levelText) levelText->text = globalLevelData->GetLevel();
}

}  // namespace Script::UI

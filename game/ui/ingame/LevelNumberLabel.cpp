/*
 * Fills a text from a format string and the level number, once, in Start; LevelNumber looks the
 * data up again on each call.
 */
#include "game/ui/ingame/LevelNumberLabel.h"

#include "engine/core/Debug.h"
#include "engine/ui/Text.h"
#include "game/gameplay/level/PegfallManager.h"

namespace Script::UI {

void LevelNumberLabel::Start() {
    engine::Text* t = text ? text.get() : GetComponent<engine::Text>();
    if (!t) {
        engine::Debug::LogError("[LevelNumberLabel] no text on \"" + name() + "\"; the level number is not shown");
        return;
    }
    std::string out = format;
    const std::string number = std::to_string(LevelNumber());
    const auto at = out.find("{0}");
    if (at == std::string::npos) {
        // A format without the mark gets the number appended.
        out += number;
    } else {
        out.replace(at, 3, number);
    }
    t->text = out;
}

int LevelNumberLabel::LevelNumber() const {
    std::shared_ptr<PlayingLevelData> data = globalLevelData;
    if (!data && PegfallManager::Instance) data = PegfallManager::Instance->globalLevelData;
    // The index counts from 0: playing index 4 shows 5, and last cleared 3 makes index 4 the next,
    // so 3 + 2 is 5 too.
    return data ? data->currentPlayingLevel + 1 : PegfallManager::GetLastClearLevel() + 2;
}

}  // namespace Script::UI

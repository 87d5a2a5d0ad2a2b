/*
 * Polls the current level's ball limit and mirrors it into texts; the variable is fetched again
 * each frame, so a switch to other level settings is picked up.
 */
#include "game/ui/ingame/IntValueMonitor.h"

#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/gameplay/input/InputManager.h"

namespace Script::UI {

void IntValueMonitor::Start() { RefreshText(); }

void IntValueMonitor::Update() {
    if (!InputManager::Instance || !InputManager::levelSettings) return;
    value = InputManager::levelSettings->ballLimit;
    if (!value) return;
    // Going from 10 to 9 rewrites the texts once.
    if (prevValue != value->RuntimeValue) RefreshText();
    prevValue = value->RuntimeValue;
}

void IntValueMonitor::RefreshText() {
    if (!value) return;
    const std::string shown = std::to_string(value->RuntimeValue);
    if (text) text->text = shown;
    if (inGameText) inGameText->text = shown;
}

}  // namespace Script::UI

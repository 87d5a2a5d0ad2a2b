/*
 * Feeds the score label by polling: Update fetches the score variable from the input manager, and
 * RefreshText formats it when its number has moved.
 */
#include "game/ui/ingame/ScoreMonitor.h"

#include "engine/core/Debug.h"
#include "engine/ui/Text.h"
#include "game/gameplay/input/InputManager.h"
#include "game/ui/ingame/GeneralNumberFormat.h"

namespace Script::UI {

void ScoreMonitor::Start() {
    if (!text) engine::Debug::LogError("[ScoreMonitor] text is not set on \"" + name() + "\"; the score is not shown");
    RefreshText();
}

void ScoreMonitor::Update() {
    if (!InputManager::Instance || !InputManager::levelSettings) return;
    // Taken again each frame, so if the input manager holds another variable later, the label
    // follows that one.
    value = InputManager::Instance->scoreValue;
    if (!value) return;
    if (prevValue != value->RuntimeValue) RefreshText();
    prevValue = value->RuntimeValue;
}

std::string ScoreMonitor::Format(float score) { return "Score " + GeneralNumberFormat::Float(score); }

void ScoreMonitor::RefreshText() {
    if (!value || !text) return;
    text->text = Format(value->RuntimeValue);
}

}  // namespace Script::UI

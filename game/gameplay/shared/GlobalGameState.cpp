/*
 * Turns a game state into text for the logs.
 */
#include "game/gameplay/shared/GlobalGameState.h"

namespace CustomEvent {

std::string GlobalGameState::ToString(GameState state) {
    switch (state) {
        case GameState::WaitingForStarting: return "WaitingForStarting";
        case GameState::Running: return "Running";
        case GameState::CheckingClearOrNot: return "CheckingClearOrNot";
        case GameState::OnPause: return "OnPause";
        case GameState::GameOver: return "GameOver";
    }
    // Reached only by a value outside the enumerators; a cast 7 gives "7".
    return std::to_string(static_cast<int32_t>(state));
}

}  // namespace CustomEvent

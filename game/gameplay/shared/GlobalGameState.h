#pragma once
#include <cstdint>
#include <string>

#include "engine/core/DataAsset.h"
#include "engine/reactive/ObservableValue.h"

namespace CustomEvent {

/// The one game state of a level, shared as a data asset by the level manager (the only
/// writer), input, the clear gauge and the screens.
class GlobalGameState : public engine::DataAsset {
public:
    enum class GameState : int32_t {
        WaitingForStarting = 0,  ///< set up and shown, waiting for the start control
        Running = 1,             ///< the player shoots balls
        CheckingClearOrNot = 2,  ///< no ball left to shoot; waiting for the balls to settle
        OnPause = 3,             ///< declared; no transition enters it
        GameOver = 4,            ///< success or failure decided
    };

    /// The current state. Assigning the value it holds notifies nobody; a new subscriber gets the
    /// current value at once. The level manager replaces it with a fresh value holding
    /// WaitingForStarting when it is created, so subscribe only from Start.
    engine::ObservableValue<GameState> CurrentState{GameState::WaitingForStarting};

    /// The state's name as the logs write it ("CheckingClearOrNot"); its number when unknown.
    static std::string ToString(GameState state);
};

}  // namespace CustomEvent

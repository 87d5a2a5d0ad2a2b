#pragma once
#include <functional>

#include "game/gameplay/shared/BoardCue.h"

namespace Script {

/// Where the board announces its moments (BoardCue). The pieces raise a cue with one call and
/// know nothing of who listens; with no listener a raise costs a test of an empty list.
class BoardCues {
public:
    static void Raise(BoardCue::Kind kind, const engine::Vector3& position, float strength = 0.0f);
    /// Returns an id for RemoveListener.
    static int AddListener(std::function<void(const BoardCue&)> listener);
    static void RemoveListener(int id);
    static int ListenerCount();
};

}  // namespace Script

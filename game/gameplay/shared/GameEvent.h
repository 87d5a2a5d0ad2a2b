#pragma once
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Handle.h"

namespace CustomEvent {

class GameEventListener;

/// A parameterless event shared as a data asset; listener components register with it and run
/// their response when it is raised.
class GameEvent : public engine::DataAsset {
public:
    /// Calls every registered listener once, in registration order. A listener that is
    /// registered or unregistered by a response during the raise is not called in this raise
    /// (when added) or not called any more (when removed); every other one is called once.
    void Raise();
    /// Appends the listener unless it is already registered.
    void RegisterListener(GameEventListener* listener);
    /// Removes the listener if registered; otherwise nothing.
    void UnregisterListener(GameEventListener* listener);
    /// Listeners registered now (dead ones excluded).
    int ListenerCount() const;

private:
    std::vector<engine::Handle<GameEventListener>> listeners;
};

}  // namespace CustomEvent

#include "game/gameplay/shared/GameEvent.h"

#include <algorithm>

#include "game/gameplay/shared/GameEventListener.h"

namespace CustomEvent {

void GameEvent::Raise() {
    // A response may enable or disable listeners of this very event: walk a snapshot, and skip
    // an entry that was unregistered meanwhile, so every remaining listener runs exactly once.
    const std::vector<engine::Handle<GameEventListener>> snapshot = listeners;
    for (const auto& entry : snapshot) {
        GameEventListener* listener = entry.get();
        if (!listener) continue;
        if (std::find(listeners.begin(), listeners.end(), entry) == listeners.end()) continue;
        listener->OnEventRaised();
    }
}

void GameEvent::RegisterListener(GameEventListener* listener) {
    if (!listener) return;
    std::erase_if(listeners, [](const engine::Handle<GameEventListener>& h) { return !h; });
    const engine::Handle<GameEventListener> handle(listener);
    if (std::find(listeners.begin(), listeners.end(), handle) != listeners.end()) return;
    listeners.push_back(handle);
}

void GameEvent::UnregisterListener(GameEventListener* listener) {
    if (!listener) return;
    std::erase_if(listeners, [listener](const engine::Handle<GameEventListener>& h) {
        return !h || h.unsafeRaw() == listener;
    });
}

int GameEvent::ListenerCount() const {
    return static_cast<int>(std::count_if(listeners.begin(), listeners.end(),
                                          [](const engine::Handle<GameEventListener>& h) { return bool(h); }));
}

}  // namespace CustomEvent

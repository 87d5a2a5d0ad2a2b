#include "game/gameplay/shared/BoardCues.h"

#include <vector>

namespace Script {

namespace {

struct Entry {
    int id;
    std::function<void(const BoardCue&)> call;
};

std::vector<Entry>& Listeners() {
    static std::vector<Entry> listeners;
    return listeners;
}

int g_nextId = 1;

}  // namespace

void BoardCues::Raise(BoardCue::Kind kind, const engine::Vector3& position, float strength) {
    auto& listeners = Listeners();
    if (listeners.empty()) return;
    const BoardCue cue{kind, position, strength};
    // By index and on a copy of the call: a listener may add or remove listeners.
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        auto call = listeners[i].call;
        call(cue);
    }
}

int BoardCues::AddListener(std::function<void(const BoardCue&)> listener) {
    if (!listener) return 0;
    const int id = g_nextId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void BoardCues::RemoveListener(int id) {
    std::erase_if(Listeners(), [id](const Entry& e) { return e.id == id; });
}

int BoardCues::ListenerCount() { return static_cast<int>(Listeners().size()); }

}  // namespace Script

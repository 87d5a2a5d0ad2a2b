#include "game/gameplay/shared/BoardCues.h"

#include <algorithm>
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
int g_raising = 0;  // nested raises under way: removals only blank their entry meanwhile

}  // namespace

void BoardCues::Raise(BoardCue::Kind kind, const engine::Vector3& position, float strength) {
    auto& listeners = Listeners();
    if (listeners.empty()) return;
    const BoardCue cue{kind, position, strength};
    // A listener may add or remove listeners: those added now hear the next cue, those removed
    // now hear no more, every other one hears this cue once.
    ++g_raising;
    const std::size_t n = listeners.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!listeners[i].call) continue;
        auto call = listeners[i].call;
        call(cue);
    }
    if (--g_raising == 0) std::erase_if(listeners, [](const Entry& e) { return !e.call; });
}

int BoardCues::AddListener(std::function<void(const BoardCue&)> listener) {
    if (!listener) return 0;
    const int id = g_nextId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void BoardCues::RemoveListener(int id) {
    for (Entry& e : Listeners()) {
        if (e.id == id) e.call = nullptr;
    }
    if (g_raising == 0) std::erase_if(Listeners(), [](const Entry& e) { return !e.call; });
}

int BoardCues::ListenerCount() {
    const auto& listeners = Listeners();
    return static_cast<int>(
        std::count_if(listeners.begin(), listeners.end(), [](const Entry& e) { return bool(e.call); }));
}

}  // namespace Script

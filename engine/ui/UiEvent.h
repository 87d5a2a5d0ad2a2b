#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A list of run-time listeners that receive a value (a toggle's new state, an input field's text,
/// a scroll view's position). Listeners run in the order they were added; adding or removing while
/// it runs takes effect from the next Invoke.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Returns an id for RemoveListener.
    int AddListener(Listener l) {
        const int id = nextId_++;
        listeners_.emplace_back(id, std::move(l));
        return id;
    }
    void RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
        }
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        const auto copy = listeners_;  // a listener may change the list or destroy the owner
        for (const auto& [id, l] : copy) {
            if (l) l(args...);
        }
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace engine

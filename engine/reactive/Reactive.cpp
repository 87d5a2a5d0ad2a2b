#include "engine/reactive/Reactive.h"

#include <utility>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {

namespace {

struct Owned {
    std::shared_ptr<LifeToken> owner;
    std::shared_ptr<detail::SubscriptionState> state;
};

struct Registry {
    std::vector<Owned> items;
    std::vector<Owned> scratch;  // reused by Sweep so a frame's sweep allocates nothing
    bool sweeping = false;
};

// Never destroyed: subscriptions held in other statics may be disposed during exit.
Registry& registry() {
    static auto* r = new Registry();
    return *r;
}

}  // namespace

void Reactive::Own(const std::shared_ptr<LifeToken>& owner, std::shared_ptr<detail::SubscriptionState> state) {
    if (!state) return;
    if (!owner || !owner->alive) {
        state->Dispose();
        return;
    }
    state->BindOwner(owner);
    registry().items.push_back(Owned{owner, std::move(state)});
}

void Reactive::Sweep() {
    Registry& r = registry();
    if (r.sweeping) return;
    r.sweeping = true;
    // Walk a private list: a cleanup may create and own new subscriptions meanwhile, and those
    // land in r.items next to the survivors.
    r.scratch.swap(r.items);
    for (auto& item : r.scratch) {
        if (!item.owner->alive) {
            item.state->Dispose();
        } else if (item.state->Active()) {
            r.items.push_back(std::move(item));
        }
    }
    r.scratch.clear();
    r.sweeping = false;
}

size_t Reactive::OwnedCount() { return registry().items.size(); }

void Reactive::Reset() {
    Registry& r = registry();
    if (r.sweeping) {
        Debug::LogError("[Reactive] Reset during a sweep is ignored");
        return;
    }
    std::vector<Owned> items = std::move(r.items);
    r.items.clear();
    for (auto& item : items) item.state->Dispose();
}

}  // namespace engine

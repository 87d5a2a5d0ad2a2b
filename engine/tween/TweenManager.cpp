/*
 * Holds top-level tweens in two lists: new ones wait in pending_ until the next Update moves them
 * to active_, which is then stepped in order. Callbacks run inside that loop and may add or kill
 * tweens, so Add writes only to pending_ and dead entries are erased only after the loop.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace engine {

TweenManager::~TweenManager() {
    for (auto& t : active_) t->KillSilently();
    for (auto& t : pending_) t->KillSilently();
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    if (!tween) return;
    pending_.push_back(std::move(tween));
}

void TweenManager::TakePending() {
    if (pending_.empty()) return;
    active_.reserve(active_.size() + pending_.size());
    for (auto& t : pending_) {
        // A tween that joined a sequence after Add is not moved over; clear() below then drops the
        // manager's reference to it.
        if (!t->IsKilled() && !t->IsNested()) active_.push_back(std::move(t));
    }
    pending_.clear();
}

void TweenManager::Update(float scaledDeltaTime, float unscaledDeltaTime) {
    // InCallback covers what updating_ cannot: a callback fired outside Update, for example by
    // KillAll, must not step the tweens either.
    if (updating_ || TweenCore::InCallback()) {
        Debug::LogError("[Tweens.Update] called from inside a tween callback; ignored");
        return;
    }
    updating_ = true;
    TakePending();
    // Tweens created during this loop go to pending_, so active_ does not change under it.
    const size_t n = active_.size();
    bool anyDead = false;
    for (size_t i = 0; i < n; ++i) {
        TweenCore& t = *active_[i];
        if (t.IsKilled() || t.IsNested()) {
            anyDead = true;
            continue;
        }
        // Tested before the pause check, so a paused tween whose linked object is gone is removed
        // as well.
        if (t.IsLinkDead()) {
            t.KillSilently();
            anyDead = true;
            continue;
        }
        if (t.IsPaused()) continue;
        const float dt = t.UsesUnscaledTime() ? unscaledDeltaTime : scaledDeltaTime;
        if (dt > 0.0f) t.Advance(dt);
        anyDead = anyDead || t.IsKilled();
    }
    if (anyDead) {
        std::erase_if(active_, [](const std::shared_ptr<TweenCore>& t) { return t->IsKilled() || t->IsNested(); });
    }
    updating_ = false;
}

template <class F>
int TweenManager::KillWhere(F&& match, bool complete) {
    // Copy first: killing fires callbacks, and those may add tweens.
    std::vector<std::shared_ptr<TweenCore>> victims;
    for (auto* list : {&active_, &pending_}) {
        for (auto& t : *list) {
            if (!t->IsKilled() && !t->IsNested() && match(*t)) victims.push_back(t);
        }
    }
    int count = 0;
    for (auto& t : victims) {
        // An earlier victim's callback may already have killed this one; it is then left out of
        // the count.
        if (t->IsKilled()) continue;
        t->Kill(complete);
        ++count;
    }
    return count;
}

int TweenManager::KillAll(bool complete) {
    return KillWhere([](const TweenCore&) { return true; }, complete);
}

int TweenManager::Kill(const Object& target, bool complete) {
    const int64_t id = target.GetInstanceID();
    return KillWhere([id](const TweenCore& t) { return t.HasTarget(id); }, complete);
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (auto* list : {&active_, &pending_}) {
        for (auto& t : *list) {
            if (!t->IsKilled() && !t->IsNested()) ++count;
        }
    }
    return count;
}

}  // namespace engine

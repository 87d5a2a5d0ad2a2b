#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/TweenCore.h"

namespace engine {

/// Owns every top-level tween and steps them once per frame. Tweens are kept in one vector in
/// creation order and stepped in that order; dead ones are dropped at the end of the frame, so
/// a running frame allocates nothing.
///
/// A tween added while the manager steps (from a callback) gets its first step on the next
/// Update; a tween killed from a callback is skipped from then on and removed at the end.
class TweenManager {
public:
    TweenManager() = default;
    /// Kills what is left without calling setters or callbacks (their owners may be gone).
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Takes a freshly built tween; it plays from the next Update on.
    void Add(std::shared_ptr<TweenCore> tween);

    /// One frame: game-time tweens advance by scaledDeltaTime (0 while the game is paused),
    /// tweens set to SetUpdate(true) by unscaledDeltaTime. Tweens whose linked object was
    /// destroyed are killed silently first. Calling it from inside a tween callback is refused.
    void Update(float scaledDeltaTime, float unscaledDeltaTime);

    /// Kills every tween (with complete: each jumps to its end first); returns how many.
    int KillAll(bool complete = false);
    /// Kills the tweens whose target (SetTarget) is this object; returns how many.
    int Kill(const Object& target, bool complete = false);
    /// Tweens alive at the top level (sequences count once, their children not at all).
    int ActiveCount() const;
    /// Tweens held, dead ones not yet dropped included (for tests of the clean-up).
    size_t StoredCount() const { return active_.size() + pending_.size(); }

private:
    void TakePending();
    template <class F>
    int KillWhere(F&& match, bool complete);

    std::vector<std::shared_ptr<TweenCore>> active_;
    std::vector<std::shared_ptr<TweenCore>> pending_;
    bool updating_ = false;
};

}  // namespace engine

/*
 * Gives callers a weak handle through which they configure, control and query a tween core. Each
 * call locks the weak pointer first, so the core stays alive for the length of the call even if a
 * callback lets go of it. Settings pass through Editable, which refuses dead cores, while control
 * calls are silent on them. Queries still answer for a killed core as long as the object exists,
 * except those that test for killed_.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"

namespace engine {

// Besides locking the core, this guards running callbacks by the name passed in: "OnUpdate" begins
// with "On" and is refused while the root is busy, "SetEase" is not. A new callback setter must
// therefore pass a name starting with "On". The root is asked because Fire counts a nested tween's
// callbacks there.
std::shared_ptr<TweenCore> Tween::Editable(const char* op) const {
    std::shared_ptr<TweenCore> core = core_.lock();
    if (!core || core->killed_) {
        Debug::LogError(std::string("[Tween.") + op + "] the tween is empty or already killed; setting ignored");
        return nullptr;
    }
    // Changing a callback while it runs would destroy the function being executed.
    if (core->Root().busy_ > 0 && std::string_view(op).substr(0, 2) == "On") {
        Debug::LogError(std::string("[Tween.") + op + "] cannot change a callback from inside the tween's own callbacks");
        return nullptr;
    }
    return core;
}

bool Tween::IsActive() const {
    std::shared_ptr<TweenCore> core = core_.lock();
    return core && !core->killed_;
}

bool Tween::IsPlaying() const {
    std::shared_ptr<TweenCore> core = core_.lock();
    // A nested tween has no pause of its own, so the outermost sequence decides whether it is
    // moving. For a tween outside a sequence, Root() is the tween itself.
    return core && !core->killed_ && !core->complete_ && !core->Root().paused_ && !core->Root().complete_;
}

bool Tween::IsComplete() const {
    std::shared_ptr<TweenCore> core = core_.lock();
    return core && core->complete_;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto core = Editable("SetEase")) {
        core->ease_ = ease;
        // Dropping an earlier function leaves the built-in curve as the only ease set on the core.
        // This overload keeps the overshoot as it was.
        core->customEase_ = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    if (auto core = Editable("SetEase")) {
        core->ease_ = ease;
        core->overshoot_ = overshoot;
        core->customEase_ = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(EaseFunction ease) {
    if (auto core = Editable("SetEase")) {
        if (!ease) {
            Debug::LogError("[Tween.SetEase] the ease function is empty; keeping the current ease");
        } else {
            core->customEase_ = std::move(ease);
        }
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto core = Editable("SetDelay")) {
        // A tween still waiting for its delay has not started, so its delay can be changed. If 1.5
        // seconds have passed and the delay becomes 1, the next Advance plays the extra 0.5
        // seconds along with its frame.
        if (core->parent_ || core->started_) {
            // The negated comparison also catches NaN, which fails every comparison; isfinite then
            // catches infinity.
            Debug::LogError("[Tween.SetDelay] the tween has already started or sits in a sequence; delay ignored");
        } else if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
            Debug::LogError("[Tween.SetDelay] the delay must be 0 or more seconds; using 0");
            core->delay_ = 0.0f;
        } else {
            core->delay_ = seconds;
        }
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType loopType) {
    if (auto core = Editable("SetLoops")) {
        if (core->parent_ || core->started_) {
            Debug::LogError("[Tween.SetLoops] the tween has already started or sits in a sequence; loops ignored");
        } else {
            if (loops < -1) Debug::LogError("[Tween.SetLoops] loops below -1 mean nothing; repeating forever");
            // 0 becomes 1 and -5 becomes -1, so from here on only -1 stands for endless.
            core->loops_ = loops == 0 ? 1 : std::max(loops, -1);
            core->loopType_ = loopType;
        }
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto core = Editable("SetRelative")) {
        // Unlike delay and loops, this is still accepted inside a sequence, as long as the child
        // has not started.
        if (core->started_) {
            Debug::LogError("[Tween.SetRelative] the tween has already started; setting ignored");
        } else {
            core->relative_ = relative;
        }
    }
    return *this;
}

Tween& Tween::SetUpdate(bool independentUpdate) {
    if (auto core = Editable("SetUpdate")) core->independentUpdate_ = independentUpdate;
    return *this;
}

Tween& Tween::SetLink(const Object& target) {
    // There is one link per tween, so the last SetLink or SetTarget decides. SetLink after
    // SetTarget moves the link but leaves targetId_ on the earlier object.
    if (auto core = Editable("SetLink")) core->link_ = target.lifeToken();
    return *this;
}

Tween& Tween::SetTarget(const Object& target) {
    if (auto core = Editable("SetTarget")) {
        core->link_ = target.lifeToken();
        core->targetId_ = target.GetInstanceID();
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto core = Editable("SetAutoKill")) core->autoKill_ = autoKill;
    return *this;
}

// Each event holds one callback: a second call replaces the first, and an empty function removes
// it, since Fire skips empty ones.
Tween& Tween::OnStart(TweenCallback callback) {
    if (auto core = Editable("OnStart")) core->onStart_ = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
    if (auto core = Editable("OnUpdate")) core->onUpdate_ = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(TweenCallback callback) {
    if (auto core = Editable("OnStepComplete")) core->onStepComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    if (auto core = Editable("OnComplete")) core->onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(TweenCallback callback) {
    if (auto core = Editable("OnKill")) core->onKill_ = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto core = core_.lock()) core->Kill(complete);
}

void Tween::Complete() {
    if (auto core = core_.lock()) core->Complete();
}

void Tween::Pause() {
    auto core = core_.lock();
    if (!core || core->killed_) return;
    // Pause and Play refuse nested tweens here in the handle; Kill, Complete, Restart and Rewind
    // leave that check to the core.
    if (core->parent_) {
        Debug::LogError("[Tween.Pause] a tween inside a sequence is controlled by its sequence");
        return;
    }
    core->Pause();
}

void Tween::Play() {
    auto core = core_.lock();
    if (!core || core->killed_) return;
    if (core->parent_) {
        Debug::LogError("[Tween.Play] a tween inside a sequence is controlled by its sequence");
        return;
    }
    core->Play();
}

void Tween::Restart(bool includeDelay) {
    if (auto core = core_.lock()) core->Restart(includeDelay);
}

void Tween::Rewind() {
    if (auto core = core_.lock()) core->Rewind();
}

float Tween::Duration(bool includeLoops) const {
    auto core = core_.lock();
    if (!core) return 0.0f;
    // Endless loops give infinity, which survives the cast to float.
    return static_cast<float>(includeLoops ? core->FullDuration() : core->duration_);
}

float Tween::Elapsed(bool includeLoops) const {
    auto core = core_.lock();
    if (!core) return 0.0f;
    // GotoLocal keeps a nested tween's time over all its loops in localTime_, so nothing has to be
    // added up.
    if (core->parent_) return static_cast<float>(includeLoops ? core->localTime_ : core->pos_);
    // In cycle 2 of a 1.5 second tween at position 0.5 this gives 3.5. At the end of three loops
    // it is 2 * 1.5 + 1.5 = 4.5, the full duration.
    return static_cast<float>(includeLoops ? static_cast<double>(core->cycle_) * core->duration_ + core->pos_
                                           : core->pos_);
}

int Tween::CompletedLoops() const {
    auto core = core_.lock();
    if (!core) return 0;
    // At the end cycle_ stays on the last cycle instead of moving past it: three finished loops
    // leave it at 2, hence the added 1.
    return static_cast<int>(core->complete_ ? core->cycle_ + 1 : core->cycle_);
}

int Tween::Loops() const {
    auto core = core_.lock();
    return core ? core->loops_ : 0;
}

float Tween::Delay() const {
    auto core = core_.lock();
    return core ? core->delay_ : 0.0f;
}

}  // namespace engine

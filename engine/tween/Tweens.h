#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweener.h"

namespace engine {

/// The tween system's front door: builders for tweens, sequences, delayed calls and shakes,
/// all registered with one frame-stepped TweenManager. Builders work on getter/setter
/// functions, so they animate anything (a transform's position, a label's colour, a working
/// value); the returned handle takes the settings:
///
///     Tween t = Tweens::To([&] { return gain; }, [&](float v) { gain = v; }, 0.0f, 1.0f)
///                   .SetEase(Ease::OutQuad).OnComplete([&] { gain = 0; });
///
/// Everything plays in game time unless SetUpdate(true). The engine calls Update once per frame
/// after the components' frame hook.
struct Tweens {
    /// Ease of value tweens that are not given one.
    static inline Ease defaultEase = Ease::OutQuad;

    /// Tweens the value that getter returns to endValue in duration seconds, through setter.
    /// The value type is the getter's return type: float, int, Vector2, Vector3, Color or
    /// Quaternion (shortest-way rotation). The start value is read when the tween starts.
    template <class G, class S>
    static Tween To(G&& getter, S&& setter, const std::decay_t<std::invoke_result_t<G&>>& endValue, float duration) {
        using T = std::decay_t<std::invoke_result_t<G&>>;
        auto core = std::make_shared<Tweener<T>>(std::forward<G>(getter), std::forward<S>(setter), endValue,
                                                 CheckDuration(duration, "To"));
        return Register(core);
    }

    /// As To, but from a fixed start value instead of the getter's (the getter only names the
    /// value type and may return anything of it).
    template <class G, class S>
    static Tween FromTo(G&& getter, S&& setter, const std::decay_t<std::invoke_result_t<G&>>& startValue,
                        const std::decay_t<std::invoke_result_t<G&>>& endValue, float duration) {
        using T = std::decay_t<std::invoke_result_t<G&>>;
        auto core = std::make_shared<Tweener<T>>(std::forward<G>(getter), std::forward<S>(setter), endValue,
                                                 CheckDuration(duration, "FromTo"));
        core->SetFrom(startValue);
        return Register(core);
    }

    /// Turns a rotation through Euler angles (degrees, the engine's z-x-y order) to endEuler,
    /// the long way if asked: (0, 0, 360) is a full turn. With SetRelative the end is the
    /// current angles plus endEuler, and incremental loops keep adding it (a spin forever).
    static Tween ToEuler(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter,
                         const Vector3& endEuler, float duration);

    /// Shakes a Vector3 value around its value at the start and ends exactly there. strength
    /// is the largest offset per axis; vibrato the turns per second; randomness (0 to 180
    /// degrees) how far each turn strays from straight back; snapping rounds the offsets to
    /// whole units; fadeOut shrinks the shake to nothing by the end. Linear by default.
    static Tween ShakePosition(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                               float duration, const Vector3& strength, int vibrato = 10, float randomness = 90.0f,
                               bool snapping = false, bool fadeOut = true);
    /// A float strength shakes in the board plane: (strength, strength, 0).
    static Tween ShakePosition(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                               float duration, float strength, int vibrato = 10, float randomness = 90.0f,
                               bool snapping = false, bool fadeOut = true);

    /// A new, empty sequence, to be filled before the next Update.
    static engine::Sequence Sequence();

    /// Calls callback once, delay seconds from now (game time unless ignoreTimeScale).
    static Tween DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = false);

    /// Steps every tween by one frame (see TweenManager::Update).
    static void Update(float scaledDeltaTime, float unscaledDeltaTime) { Manager().Update(scaledDeltaTime, unscaledDeltaTime); }
    /// Kills every tween; returns how many were alive.
    static int KillAll(bool complete = false) { return Manager().KillAll(complete); }
    /// Kills the tweens whose target (SetTarget) is this object; returns how many.
    static int Kill(const Object& target, bool complete = false) { return Manager().Kill(target, complete); }
    /// Number of live top-level tweens and sequences.
    static int ActiveCount() { return Manager().ActiveCount(); }

    static TweenManager& Manager();

private:
    static double CheckDuration(float duration, const char* op);
    static Tween Register(const std::shared_ptr<TweenCore>& core);
};

}  // namespace engine

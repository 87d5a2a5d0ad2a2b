/*
 * Builds the less direct kinds of tween: Euler turns, shakes, sequences and delayed calls. A
 * builder makes a core, hands it to the one shared manager and returns a handle to that same core.
 * Since the manager first steps a core on the next Update, settings chained onto the handle still
 * apply before it plays.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/ShakeTweener.h"

namespace engine {

namespace {

// Keeps incremental spins from losing precision: each angle is taken modulo a full turn before
// it becomes a rotation (the same rotation either way).
float WrapDegrees(float a) { return std::fmod(a, 360.0f); }

}  // namespace

TweenManager& Tweens::Manager() {
    static TweenManager manager;
    return manager;
}

double Tweens::CheckDuration(float duration, const char* op) {
    // Negating the comparison also catches NaN, which fails every ordered comparison; infinity is
    // left to isfinite.
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        Debug::LogError(std::string("[Tweens.") + op + "] the duration must be 0 or more seconds; using 0");
        return 0.0;
    }
    return duration;
}

Tween Tweens::Register(const std::shared_ptr<TweenCore>& core) {
    // Set before the handle is returned, so a later SetEase wins; changing defaultEase affects
    // only tweens built afterwards.
    core->ease_ = defaultEase;
    Manager().Add(core);
    return Tween(core);
}

Tween Tweens::ToEuler(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter,
                      const Vector3& endEuler, float duration) {
    // Animating the angles as a Vector3 keeps full turns that a quaternion would lose. Starting at
    // z = 30 with a relative end of 360, the tween runs from 30 to 390; after two incremental
    // loops it stands at 30 + 360 * 2 = 750, which is written as 30.
    auto readAngles = [getter = std::move(getter)]() { return getter ? getter().eulerAngles() : Vector3::zero(); };
    auto writeAngles = [setter = std::move(setter)](const Vector3& e) {
        if (setter) setter(Quaternion::Euler(WrapDegrees(e.x), WrapDegrees(e.y), WrapDegrees(e.z)));
    };
    auto core = std::make_shared<Tweener<Vector3>>(std::move(readAngles), std::move(writeAngles), endEuler,
                                                   CheckDuration(duration, "ToEuler"));
    return Register(core);
}

Tween Tweens::ShakePosition(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                            float duration, const Vector3& strength, int vibrato, float randomness, bool snapping,
                            bool fadeOut) {
    const double d = CheckDuration(duration, "ShakePosition");
    if (vibrato < 0) Debug::LogError("[Tweens.ShakePosition] vibrato must be 0 or more; using 0");
    if (!(randomness >= 0.0f && randomness <= 180.0f)) {
        Debug::LogError("[Tweens.ShakePosition] randomness must lie in [0, 180] degrees; clamping");
        randomness = std::isfinite(randomness) ? randomness : 0.0f;
    }
    auto offsets = ShakeTweener::MakeOffsets(d, strength, vibrato, randomness, snapping, fadeOut);
    auto core = std::make_shared<ShakeTweener>(std::move(getter), std::move(setter), d, std::move(offsets));
    Manager().Add(core);  // shakes keep their linear ease
    return Tween(core);
}

Tween Tweens::ShakePosition(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                            float duration, float strength, int vibrato, float randomness, bool snapping,
                            bool fadeOut) {
    return ShakePosition(std::move(getter), std::move(setter), duration, Vector3{strength, strength, 0.0f}, vibrato,
                         randomness, snapping, fadeOut);
}

engine::Sequence Tweens::Sequence() {
    auto core = std::make_shared<SequenceCore>();
    // Bypasses Register, so defaultEase is not applied to the sequence itself.
    Manager().Add(core);
    return engine::Sequence(core);
}

Tween Tweens::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
    if (!callback) Debug::LogError("[Tweens.DelayedCall] the callback is empty");
    auto core = std::make_shared<SequenceCore>();
    // The delay is the sequence's length, not its start delay, so completing the tween early jumps
    // over the interval and still runs the callback.
    core->AppendInterval(static_cast<float>(CheckDuration(delay, "DelayedCall")));
    core->onComplete_ = std::move(callback);
    core->independentUpdate_ = ignoreTimeScale;
    Manager().Add(core);
    return Tween(core);
}

}  // namespace engine

/*
 * Builds tweens whose getter and setter capture the raw transform pointer. SetTarget is what ties
 * such a tween to the transform's life, so a function added here needs that call too. The pointer
 * must not be null, because it is dereferenced for SetTarget while the tween is being built.
 */
#pragma once
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace engine {

/// Tweens of a transform's position, scale and rotation. Each is targeted at the transform, so
/// it dies with it and Tweens::Kill(*transform) stops them all.
struct TransformTweens {
    // The end value is in the terms of position(), whereas DOLocalMove and the shakes read and
    // write localPosition().
    static Tween DOMove(Transform* t, const Vector3& end, float duration) {
        return Tweens::To([t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, end, duration)
            .SetTarget(*t);
    }
    static Tween DOLocalMove(Transform* t, const Vector3& end, float duration) {
        return Tweens::To([t] { return t->localPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, end,
                          duration)
            .SetTarget(*t);
    }
    static Tween DOScale(Transform* t, const Vector3& end, float duration) {
        return Tweens::To([t] { return t->localScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, end,
                          duration)
            .SetTarget(*t);
    }
    // The number is the end value of all three axes, not a factor on the current scale: 2 leads to
    // (2, 2, 2).
    static Tween DOScale(Transform* t, float end, float duration) { return DOScale(t, Vector3{end, end, end}, duration); }
    /// Turns the local rotation to the given Euler angles (degrees); with relative, by them.
    static Tween DOLocalRotate(Transform* t, const Vector3& endEuler, float duration, bool relative = false) {
        Tween tw = Tweens::ToEuler([t] { return t->localRotation(); },
                                   [t](const Quaternion& q) { t->SetLocalRotation(q); }, endEuler, duration)
                       .SetTarget(*t);
        // This works because the tween was only just built; SetRelative is refused once it has
        // started.
        if (relative) tw.SetRelative();
        return tw;
    }
    static Tween DOShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                                 float randomness = 90.0f, bool snapping = false, bool fadeOut = true) {
        return Tweens::ShakePosition([t] { return t->localPosition(); },
                                     [t](const Vector3& v) { t->SetLocalPosition(v); }, duration, strength, vibrato,
                                     randomness, snapping, fadeOut)
            .SetTarget(*t);
    }
    static Tween DOShakePosition(Transform* t, float duration, float strength, int vibrato = 10,
                                 float randomness = 90.0f, bool snapping = false, bool fadeOut = true) {
        // Passing a Vector3 selects the overload above. A strength of 2 becomes (2, 2, 0), so z
        // keeps its start value.
        return DOShakePosition(t, duration, Vector3{strength, strength, 0.0f}, vibrato, randomness, snapping, fadeOut);
    }
};

}  // namespace engine

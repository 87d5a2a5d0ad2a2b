#pragma once
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

/// How a value type is animated: a start, an end and the change between them. The value at
/// eased progress p (which passes 1 for overshooting eases) after `base` incremental loops is
/// start + change * (base + p). Specialised for every type a tween can animate.
template <class T>
struct TweenValue;

template <>
struct TweenValue<float> {
    static float Add(float a, float b) { return a + b; }
    static float Sub(float a, float b) { return a - b; }
    static float At(float start, float end, float change, int64_t base, float p) {
        if (base == 0 && p == 1.0f) return end;  // exact, whatever the rounding of change
        const double u = static_cast<double>(base) + p;
        return static_cast<float>(start + change * u);
    }
};

/// Integers move through the float values in between and round to the nearest.
template <>
struct TweenValue<int> {
    static int Add(int a, int b) { return a + b; }
    static int Sub(int a, int b) { return a - b; }
    static int At(int start, int /*end*/, int change, int64_t base, float p) {
        const double u = static_cast<double>(base) + p;
        return static_cast<int>(std::lround(start + static_cast<double>(change) * u));
    }
};

template <>
struct TweenValue<Vector2> {
    static Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
    static Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
    static Vector2 At(Vector2 start, Vector2 end, Vector2 change, int64_t base, float p) {
        if (base == 0 && p == 1.0f) return end;  // exact, whatever the rounding of change
        const double u = static_cast<double>(base) + p;
        return {static_cast<float>(start.x + change.x * u), static_cast<float>(start.y + change.y * u)};
    }
};

template <>
struct TweenValue<Vector3> {
    static Vector3 Add(const Vector3& a, const Vector3& b) { return a + b; }
    static Vector3 Sub(const Vector3& a, const Vector3& b) { return a - b; }
    static Vector3 At(const Vector3& start, const Vector3& end, const Vector3& change, int64_t base, float p) {
        if (base == 0 && p == 1.0f) return end;  // exact, whatever the rounding of change
        const double u = static_cast<double>(base) + p;
        return {static_cast<float>(start.x + change.x * u), static_cast<float>(start.y + change.y * u),
                static_cast<float>(start.z + change.z * u)};
    }
};

template <>
struct TweenValue<Color> {
    static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color At(const Color& s, const Color& end, const Color& c, int64_t base, float p) {
        if (base == 0 && p == 1.0f) return end;  // exact, whatever the rounding of change
        const double u = static_cast<double>(base) + p;
        return {static_cast<float>(s.r + c.r * u), static_cast<float>(s.g + c.g * u),
                static_cast<float>(s.b + c.b * u), static_cast<float>(s.a + c.a * u)};
    }
};

/// Rotations take the shortest way (spherical interpolation, progress clamped to [0, 1]);
/// relative means "end = start followed by the given rotation". Incremental loops are not
/// meaningful on the shortest way and play as restarts. To spin past 180 degrees, tween Euler
/// angles instead (Tweens::ToEuler).
template <>
struct TweenValue<Quaternion> {
    static Quaternion Add(const Quaternion& a, const Quaternion& b) { return (a * b).normalized(); }
    static Quaternion Sub(const Quaternion& a, const Quaternion& b) { return Quaternion::Inverse(b) * a; }
    static Quaternion At(const Quaternion& start, const Quaternion& end, const Quaternion& /*change*/,
                         int64_t /*base*/, float p) {
        if (p >= 1.0f) return end;
        return Quaternion::Slerp(start, end, p);
    }
};

/// True for the types above.
template <class T, class = void>
struct IsTweenValue : std::false_type {};
template <class T>
struct IsTweenValue<T, std::void_t<decltype(TweenValue<T>::At)>> : std::true_type {};

}  // namespace engine

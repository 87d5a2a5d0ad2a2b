/*
 * Moves a value along a fixed row of offsets around the value read at start. The row is set at
 * construction and a render depends only on cycle and position, so loops and backward jumps need
 * no extra state. Startup has to fill start_ before the first render, because every result is
 * based on it.
 */
#include "engine/tween/ShakeTweener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"

namespace engine {

ShakeTweener::ShakeTweener(Getter getter, Setter setter, double duration, std::vector<Vector3> offsets)
    : getter_(std::move(getter)), setter_(std::move(setter)), offsets_(std::move(offsets)) {
    duration_ = duration;
    ease_ = Ease::Linear;
}

std::vector<Vector3> ShakeTweener::MakeOffsets(double duration, const Vector3& strength, int vibrato,
                                               float randomness, bool snapping, bool fadeOut) {
    // Vibrato 10 over 0.5 seconds gives 5 segments and so 6 offsets; with fadeOut the four inner
    // ones are scaled by 1, 0.75, 0.5 and 0.25.
    const int segments = std::max(2, static_cast<int>(std::max(0, vibrato) * std::max(0.0, duration)));
    randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
    std::vector<Vector3> offsets;
    offsets.reserve(static_cast<size_t>(segments) + 1);
    offsets.push_back(Vector3::zero());
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 1; i < segments; ++i) {
        // Fade: the first turn has the full strength, the last one before the return the least.
        const float scale = fadeOut ? static_cast<float>(segments - i) / static_cast<float>(segments - 1) : 1.0f;
        const float rad = angle * Mathf::Deg2Rad;
        Vector3 dir{std::cos(rad), std::sin(rad), strength.z != 0.0f ? Random::Range(-1.0f, 1.0f) : 0.0f};
        Vector3 o = Vector3::Scale(dir, strength) * scale;
        if (snapping) o = {std::round(o.x), std::round(o.y), std::round(o.z)};
        offsets.push_back(o);
        // The number and order of random draws decide what a seeded run yields, so a draw added in
        // this loop changes the offsets after it.
        angle = angle + 180.0f + Random::Range(-randomness, randomness);
    }
    offsets.push_back(Vector3::zero());
    return offsets;
}

void ShakeTweener::Startup() { start_ = getter_ ? getter_() : Vector3::zero(); }

void ShakeTweener::Render(int64_t cycle, double pos) {
    if (!setter_) return;
    const float t = Progress(cycle, pos);
    const size_t n = offsets_.size();
    // A row of fewer than two must stop here, since n - 2 below is unsigned and would wrap.
    if (n < 2 || t <= 0.0f || t >= 1.0f) {
        setter_(start_);  // both ends are the start value itself
        return;
    }
    // With 6 offsets and t at 0.5, seg is 2.5, which is halfway from offset 2 to offset 3.
    const double seg = static_cast<double>(t) * static_cast<double>(n - 1);
    const size_t i = std::min(static_cast<size_t>(seg), n - 2);
    const float f = static_cast<float>(seg - static_cast<double>(i));
    setter_(start_ + Vector3::LerpUnclamped(offsets_[i], offsets_[i + 1], f));
}

void ShakeTweener::PlaySpan(int64_t cycle, double /*from*/, double to, bool final, bool fire) {
    // A cycle crossed in mid-step is rendered only when a step callback is there to see its end
    // value.
    if (final || (fire && onStepComplete_)) Render(cycle, to);
}

void ShakeTweener::JumpBack(int64_t cycle, double pos, bool /*fire*/) { Render(cycle, pos); }

void ShakeTweener::RenderStart() { Render(0, 0.0); }

}  // namespace engine

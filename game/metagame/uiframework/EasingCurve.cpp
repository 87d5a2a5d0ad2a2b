/*
 * Evaluates an easing curve and reads one from JSON. Without keys a curve is a plain ease over 0
 * to 1; with keys it runs through the points and applies the ease to each segment separately.
 * Evaluate depends on keys sorted by t, which FromJson enforces.
 */
#include "game/metagame/uiframework/EasingCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/Easing.h"

namespace Moravel::UI {

float EasingCurve::Evaluate(float t) const {
    if (keys.empty()) return engine::Easing::Evaluate(ease, std::clamp(t, 0.0f, 1.0f));
    // NaN is caught here because it compares false with every key: the search below would return
    // end(), which must not be dereferenced. Together the two early returns guarantee a key on
    // both sides of t.
    if (std::isnan(t) || t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    // The segment whose end is the first key past t.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const engine::Vector2& k) { return x < k.x; });
    // When keys share a t, the last of them starts the segment: with (1, 5), (1, 8) and (2, 10), t
    // = 1 gives 8, so the curve can jump.
    const engine::Vector2 a = *(next - 1), b = *next;
    const float span = b.x - a.x;
    // For keys (0, 0) and (2, 10), t = 1 gives u = 0.5, and a linear ease then returns 5.
    const float u = span > 0.0f ? (t - a.x) / span : 1.0f;
    return a.y + (b.y - a.y) * engine::Easing::Evaluate(ease, u);
}

bool EasingCurve::FromJson(const engine::Json& v, EasingCurve& out, std::string& error) {
    auto readEase = [&](const engine::Json& name, engine::Ease& e) {
        if (!name.is_string() || !engine::Easing::TryParse(name.get<std::string>(), e)) {
            error = "expected an ease name such as \"Linear\" or \"OutQuad\", got " + engine::fieldio::Describe(name);
            return false;
        }
        return true;
    };
    // Filled locally and moved to out only on success, so a failed read leaves the caller's curve
    // unchanged.
    EasingCurve curve;
    if (v.is_string()) {
        if (!readEase(v, curve.ease)) return false;
        out = std::move(curve);
        return true;
    }
    if (!v.is_object()) {
        error = "expected an ease name or {\"ease\": name, \"keys\": [[t, value], ...]}, got " +
                engine::fieldio::Describe(v);
        return false;
    }
    // Unknown names are refused, so a misspelt key is reported instead of being silently ignored.
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() != "ease" && it.key() != "keys") {
            error = "unknown key \"" + it.key() + "\" (a curve has \"ease\" and \"keys\")";
            return false;
        }
    }
    // Both members are optional: without an ease the curve keeps its default one, and without
    // keys, or with an empty list, it is a plain ease.
    if (v.contains("ease") && !readEase(v["ease"], curve.ease)) return false;
    if (v.contains("keys")) {
        const engine::Json& keys = v["keys"];
        if (!keys.is_array()) {
            error = "\"keys\" must be a list of [t, value], got " + engine::fieldio::Describe(keys);
            return false;
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            engine::Vector2 k;
            if (!engine::fieldio::ReadVector2(keys[i], k, error)) {
                error = "key " + std::to_string(i) + ": " + error;
                return false;
            }
            // Must come before the order check, since NaN compares false there and would pass as
            // sorted.
            if (!std::isfinite(k.x) || !std::isfinite(k.y)) {
                error = "key " + std::to_string(i) + " is not a finite number";
                return false;
            }
            // Only a step backwards is refused; an equal t is allowed and makes a jump.
            if (!curve.keys.empty() && k.x < curve.keys.back().x) {
                error = "key " + std::to_string(i) + ": keys must be sorted by t";
                return false;
            }
            curve.keys.push_back(k);
        }
    }
    out = std::move(curve);
    return true;
}

}  // namespace Moravel::UI

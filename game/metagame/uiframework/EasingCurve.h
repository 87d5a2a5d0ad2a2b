#pragma once
#include <string>
#include <vector>

#include "engine/core/FieldTraits.h"
#include "engine/core/Vector2.h"
#include "engine/tween/Ease.h"

namespace Moravel::UI {

/// A curve over t in [0, 1] that the UI helpers and the snap view follow. Without keys it is one
/// standard ease from 0 to 1; with keys (t, value), sorted by t, it passes through every key and
/// eases from one to the next with `ease`, holding the first and last values outside them.
///
/// In scene files: an ease name (`"OutQuad"`), or
/// `{"ease": "InOutSine", "keys": [[0, 0], [0.5, 1], [1, 0]]}` (a pulse up and back).
struct EasingCurve {
    engine::Ease ease = engine::Ease::Linear;
    std::vector<engine::Vector2> keys;

    float Evaluate(float t) const;
    bool operator==(const EasingCurve&) const = default;

    /// Reads the file forms above; false with `error` when the value does not fit.
    static bool FromJson(const engine::Json& v, EasingCurve& out, std::string& error);
};

}  // namespace Moravel::UI

namespace engine {
template <>
struct FieldTraits<Moravel::UI::EasingCurve> : PlainFieldTraits<Moravel::UI::EasingCurve> {
    static bool Read(const Json& v, Moravel::UI::EasingCurve& out, FieldReadContext&, std::string& e) {
        return Moravel::UI::EasingCurve::FromJson(v, out, e);
    }
};
}  // namespace engine

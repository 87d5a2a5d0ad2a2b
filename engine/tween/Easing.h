#pragma once
#include <string_view>

#include "engine/tween/Ease.h"

namespace engine {

/// The ease curves as pure functions, plus their names for data files.
struct Easing {
    /// Overshoot of the Back curves when none is given (about 10 % past the end value).
    static constexpr float kDefaultOvershoot = 1.70158f;

    /// The eased progress of `ease` at t. t outside [0, 1] is clamped; an ease value outside the
    /// enumeration evaluates as Linear. `overshoot` only affects the Back curves.
    static float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

    /// The curve's name as written in data files ("Linear", "OutQuad", "InOutBack", ...).
    static const char* Name(Ease ease);

    /// Finds an ease by name, ignoring letter case ("outquad" finds OutQuad). Returns false and
    /// leaves `out` untouched for an unknown name.
    static bool TryParse(std::string_view name, Ease& out);
};

}  // namespace engine

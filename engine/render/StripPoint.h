#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {

/// One point of a strip (a trail): centre position, full width and colour at that point.
struct StripPoint {
    Vector2 position;
    float width = 1.0f;
    Color color = Color::white();
};

}  // namespace engine

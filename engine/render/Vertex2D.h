#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {

/// One vertex of a triangle list: position (in the current drawing space), colour and texture
/// coordinate (0..1 across the texture; ignored without a texture).
struct Vertex2D {
    Vector2 position;
    Color color = Color::white();
    Vector2 uv;
};

}  // namespace engine

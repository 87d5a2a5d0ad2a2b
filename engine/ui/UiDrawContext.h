#pragma once
#include "engine/render/Affine2D.h"

namespace engine {

class Renderer2D;

/// What a graphic needs to draw itself: the renderer, whose current transform maps the element's
/// local space, mirrored to y-down (a local rectangle r is drawn as ScreenRect(r.x, -r.yMax(),
/// r.width, r.height)), onto the output; and the opacity its canvas groups leave it.
struct UiDrawContext {
    Renderer2D& renderer;
    float alpha = 1.0f;
};

}  // namespace engine

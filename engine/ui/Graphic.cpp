/*
 * Gives drawable elements their shared base: lookups of rectangle and canvas, a rectangle hit test
 * and the final tint. The lookups keep no result, so they follow later changes to the hierarchy.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() { RectTransform::Ensure(gameObject()); }

RectTransform* Graphic::rectTransform() const { return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr; }

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

bool Graphic::Raycast(Vector2 screenPoint) const {
    const RectTransform* rt = rectTransform();
    // Without a RectTransform nothing is hit.
    return rt && rt->ContainsScreenPoint(screenPoint);
}

Color Graphic::DrawColor(float groupAlpha) const {
    return {color.r * crossFadeColor.r, color.g * crossFadeColor.g, color.b * crossFadeColor.b,
            color.a * crossFadeColor.a * groupAlpha};
}

}  // namespace engine

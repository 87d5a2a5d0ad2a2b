#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine {

class Canvas;
class RectTransform;
struct UiDrawContext;

/// Base of everything a canvas draws (images, texts). Drawn in hierarchy order under its canvas,
/// later siblings over earlier ones; hit by the pointer inside its rectangle when raycastTarget is
/// set. Adds a RectTransform to its object when it has none.
class Graphic : public Component {
public:
    Color color = Color::white();
    /// Whether the pointer can hit it (and so whether it blocks what lies below).
    bool raycastTarget = true;

    /// Run-time multipliers of the drawn colour, not stored in files: buttons tint their target
    /// graphic by state, toggles fade their check mark.
    Color crossFadeColor = Color::white();
    void CrossFadeColor(const Color& c) { crossFadeColor = {c.r, c.g, c.b, crossFadeColor.a}; }
    void CrossFadeAlpha(float a) { crossFadeColor.a = a; }

    RectTransform* rectTransform() const;
    /// The nearest canvas above (or on) this object.
    Canvas* canvas() const;

    /// Whether a screen point hits this graphic (inside its rectangle).
    virtual bool Raycast(Vector2 screenPoint) const;
    /// Resizes the rectangle to the content's own size (images: the picture's pixels).
    virtual void SetNativeSize() {}
    /// Draws into the element's local space (see UiDrawContext).
    virtual void Draw(UiDrawContext& ctx) = 0;

    /// color * crossFadeColor, alpha times `groupAlpha`.
    Color DrawColor(float groupAlpha) const;

    void Awake() override;
};

}  // namespace engine

#pragma once
#include <string>

#include "engine/core/EventCallList.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A push button: a press and a release over it (with no drag taking over in between) is a click,
/// which invokes onClick when the button is interactable. Subclasses change when it fires by
/// overriding OnPointerDown and OnPointerClick (a button that fires on the press, for example).
class Button : public Selectable, public IPointerClickHandler {
public:
    std::string TypeName() const override { return "Button"; }

    /// The calls bound in the scene, then the listeners added at run time.
    EventCallList onClick;

    /// Invokes onClick as a click would (nothing when not active or not interactable).
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine

#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

/// An on/off switch: a click flips isOn (when interactable) and raises onValueChanged with the new
/// value. The check mark `graphic` is shown while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    std::string TypeName() const override { return "Toggle"; }

    /// Shown while on, hidden while off.
    Handle<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Sets the value; raises onValueChanged when it changed.
    void SetIsOn(bool value);
    /// Sets the value without raising onValueChanged.
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;

private:
    void ShowGraphic();

    bool isOn_ = true;
};

}  // namespace engine

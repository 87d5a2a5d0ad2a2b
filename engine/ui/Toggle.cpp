/*
 * Holds a boolean and mirrors it in the alpha of the check mark. Changes go through
 * SetIsOnWithoutNotify, so the graphic already matches when listeners hear the new value.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    ShowGraphic();
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn_) {
        // Refreshes even when nothing changed, since graphic may have been assigned after OnEnable
        // ran.
        ShowGraphic();
        return;
    }
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(isOn_);
}

void Toggle::OnEnable() { ShowGraphic(); }

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace engine

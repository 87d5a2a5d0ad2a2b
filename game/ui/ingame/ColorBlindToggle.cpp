/*
 * Shows the colour-blind mode on a switch and passes the player's changes back to it. Awake finds
 * the Toggle before OnEnable copies the mode into it, and Start hooks later changes to Apply,
 * which sets the mode before refreshing the balls.
 */
#include "game/ui/ingame/ColorBlindToggle.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/look/BallLook.h"
#include "game/gameplay/look/ColorBlindMode.h"

namespace Script::UI {

void ColorBlindToggle::Awake() {
    if (!toggle) toggle = GetComponent<engine::Toggle>();
}

void ColorBlindToggle::Start() {
    if (!toggle) {
        engine::Debug::LogError("[ColorBlindToggle] '" + gameObject()->name +
                                "' has no Toggle: the switch does nothing");
        return;
    }
    listener_ = toggle->onValueChanged.AddListener([](bool on) { Apply(on); });
}

void ColorBlindToggle::OnEnable() {
    // Set without notifying, so that merely showing the state does not run Apply.
    if (toggle) toggle->SetIsOnWithoutNotify(Look::ColorBlindMode::IsOn());
}

void ColorBlindToggle::OnDestroy() {
    if (toggle && listener_) toggle->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
}

void ColorBlindToggle::Apply(bool on) {
    Look::ColorBlindMode::Set(on);
    Look::BallLook::ApplyModeToAll();
}

}  // namespace Script::UI

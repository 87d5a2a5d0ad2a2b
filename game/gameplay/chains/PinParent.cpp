/*
 * Shows one of three pin looks by polling the theme's runtime value and toggling the pins' game
 * objects on each change. The subscription is held in themeWatch, and its callback runs Apply on
 * this component.
 */
#include "game/gameplay/chains/PinParent.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/reactive/Observables.h"
#include "game/gameplay/chains/Pin.h"

namespace Script::CustomTrigger {

namespace {
void Show(const engine::Handle<Pin>& pin, bool on) {
    if (pin) pin->gameObject()->SetActive(on);
}
}  // namespace

void PinParent::Start() {
    if (!theme) {
        engine::Debug::LogError("[PinParent] '" + gameObject()->name + "' has no theme: the pin looks stay as placed");
        return;
    }
    // The lambda keeps its own shared pointer, so the polled theme stays alive and later
    // assignments to the field are not followed.
    std::shared_ptr<Theme> watched = theme;
    themeWatch = engine::Observables::EveryValueChanged([watched] { return watched->RuntimeTheme.Value(); })
                     .Subscribe([this](Theme::gameTheme value) { Apply(value); });
}

void PinParent::Apply(Theme::gameTheme value) {
    // Checked before anything is toggled: a value matching no look would hide all three pins, and
    // the selection below would still fall through to darkPin.
    if (!Theme::IsValid(value)) {
        engine::Debug::LogError("[PinParent] '" + gameObject()->name + "': theme value " +
                                std::to_string(static_cast<int>(value)) + " is out of range");
        return;
    }
    Show(normalPin, value == Theme::gameTheme::NORMAL);
    Show(woodPin, value == Theme::gameTheme::WOOD);
    Show(darkPin, value == Theme::gameTheme::DARK);
    const engine::Handle<Pin>& shown = value == Theme::gameTheme::NORMAL ? normalPin
                                       : value == Theme::gameTheme::WOOD ? woodPin
                                                                         : darkPin;
    if (shown) {
        // Init follows Show, so a pin first woken by its activation has already recorded the pose
        // that Init restores.
        shown->Init();
    } else {
        engine::Debug::LogError("[PinParent] '" + gameObject()->name + "' has no pin look for the theme " +
                                std::to_string(static_cast<int>(value)));
    }
}

}  // namespace Script::CustomTrigger

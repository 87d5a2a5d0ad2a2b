/*
 * Registers the sounds, then hooks one shared click action to the buttons and toggles found at
 * start, keeping each listener id so that it can be removed again on destruction.
 */
#include "game/audio/UIClickSounds.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/audio/SoundBank.h"

namespace Script::Audio {

void UIClickSounds::Start() {
    const int click = SoundBank::Register().click;
    // Without a click id nothing is hooked up, and the control count stays 0.
    if (!click) return;
    auto play = [click] { engine::Audio::Play(click); };
    engine::GameObject* under = root ? root.get() : gameObject();
    for (engine::Button* b : under->GetComponentsInChildren<engine::Button>(true)) {
        buttons_.emplace_back(b, b->onClick.AddListener(play));
    }
    for (engine::Toggle* t : under->GetComponentsInChildren<engine::Toggle>(true)) {
        toggles_.emplace_back(t, t->onValueChanged.AddListener([play](bool) { play(); }));
    }
}

void UIClickSounds::OnDestroy() {
    for (auto& [b, id] : buttons_) {
        // The handle is tested first because a control may be gone before this component.
        if (b) b->onClick.RemoveListener(id);
    }
    for (auto& [t, id] : toggles_) {
        if (t) t->onValueChanged.RemoveListener(id);
    }
    buttons_.clear();
    toggles_.clear();
}

}  // namespace Script::Audio

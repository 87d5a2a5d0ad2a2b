/*
 * Links a settings panel to the audio settings. User changes go to engine::Audio first, and
 * Refresh then reads the values back, so the panel shows what was actually stored.
 */
#include "game/audio/UISoundSettings.h"

#include "engine/audio/Audio.h"
#include "engine/core/Debug.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Script::Audio {

void UISoundSettings::Start() {
    // Only the switch is lost here; the volume steps do not depend on it.
    if (!soundToggle) {
        engine::Debug::LogError("[UISoundSettings] soundToggle is not set; sound cannot be switched here");
        return;
    }
    toggleListener_ = soundToggle->onValueChanged.AddListener([this](bool on) {
        engine::Audio::SetSoundOn(on);
        Refresh();
    });
}

void UISoundSettings::OnEnable() { Refresh(); }

void UISoundSettings::OnDestroy() {
    // A zero id means Start added no listener, so there is nothing to remove.
    if (soundToggle && toggleListener_) soundToggle->onValueChanged.RemoveListener(toggleListener_);
    toggleListener_ = 0;
}

void UISoundSettings::Refresh() {
    if (musicText) musicText->text = "MUSIC " + std::to_string(engine::Audio::musicPercent()) + "%";
    if (effectsText) effectsText->text = "EFFECTS " + std::to_string(engine::Audio::effectsPercent()) + "%";
    // Setting the switch silently matters: a notification would run the listener, which calls
    // Refresh again.
    if (soundToggle) soundToggle->SetIsOnWithoutNotify(engine::Audio::soundOn());
}

void UISoundSettings::MusicDown() {
    engine::Audio::SetMusicPercent(engine::Audio::musicPercent() - kStep);
    Refresh();
}

void UISoundSettings::MusicUp() {
    engine::Audio::SetMusicPercent(engine::Audio::musicPercent() + kStep);
    Refresh();
}

void UISoundSettings::EffectsDown() {
    engine::Audio::SetEffectsPercent(engine::Audio::effectsPercent() - kStep);
    Refresh();
}

void UISoundSettings::EffectsUp() {
    engine::Audio::SetEffectsPercent(engine::Audio::effectsPercent() + kStep);
    Refresh();
}

}  // namespace Script::Audio

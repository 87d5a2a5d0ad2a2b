#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

namespace Script::Audio {

/// The sound controls of a panel: music and effects volume in steps of 10 % (the step buttons
/// call MusicDown / MusicUp / EffectsDown / EffectsUp), and the sound switch. Every change is
/// stored at once (AudioSettings) and heard at once; each time the panel shows, its labels and
/// switch show the stored choices.
class UISoundSettings : public engine::Component {
public:
    std::string TypeName() const override { return "UISoundSettings"; }
    static constexpr int kStep = 10;

    engine::Handle<engine::Text> musicText;
    engine::Handle<engine::Text> effectsText;
    engine::Handle<engine::Toggle> soundToggle;

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    void MusicDown();
    void MusicUp();
    void EffectsDown();
    void EffectsUp();
    /// Labels and switch from the stored choices.
    void Refresh();

private:
    int toggleListener_ = 0;
};

}  // namespace Script::Audio

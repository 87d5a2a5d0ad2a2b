/*
 * Connects the three sound components to the type registry by name, giving a scene access to their
 * references, one tuning value and the functions its call lists can trigger.
 */
#include "game/audio/GameAudioTypes.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/audio/GameSoundDirector.h"
#include "game/audio/UIClickSounds.h"
#include "game/audio/UISoundSettings.h"

using namespace Script::Audio;

void RegisterGameAudioTypes(engine::TypeRegistry& registry) {
    // OnLevelLost has to be bound to the fail event: it sets the flag that stops the director from
    // treating the following game over as a win.
    registry.Component<GameSoundDirector>("GameSoundDirector")
        .Field("gameState", &GameSoundDirector::gameState)
        .Field("globalLevelData", &GameSoundDirector::globalLevelData)
        .Field("minPinHitSpeed", &GameSoundDirector::minPinHitSpeed)
        .Method("OnLevelWon", &GameSoundDirector::OnLevelWon)
        .Method("OnLevelLost", &GameSoundDirector::OnLevelLost);
    // Its single registered member is the root reference.
    registry.Component<UIClickSounds>("UIClickSounds").Field("root", &UIClickSounds::root);
    registry.Component<UISoundSettings>("UISoundSettings")
        .Field("musicText", &UISoundSettings::musicText)
        .Field("effectsText", &UISoundSettings::effectsText)
        .Field("soundToggle", &UISoundSettings::soundToggle)
        .Method("MusicDown", &UISoundSettings::MusicDown)
        .Method("MusicUp", &UISoundSettings::MusicUp)
        .Method("EffectsDown", &UISoundSettings::EffectsDown)
        .Method("EffectsUp", &UISoundSettings::EffectsUp);
}

/*
 * Fills the global type registry with the engine's types and then, group by group, the game's own.
 */
#include "app/GameTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/audio/GameAudioTypes.h"
#include "game/framework/core/FrameworkTypes.h"
#include "game/gameplay/BoardTypes.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/shooter/ShooterTypes.h"
#include "game/metagame/uiframework/UiFrameworkTypes.h"
#include "game/metagame/views/MetagameViewTypes.h"
#include "game/triggers/TriggerTypes.h"
#include "game/ui/ingame/InGameUiTypes.h"

namespace pegfall {

// GameApp::SetUp() calls this before it reads the build list and loads a scene. All groups go into
// the same registry, so a new group of types needs its own call here.
void RegisterGameTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    engine::EngineRuntime::RegisterEngineTypes(r);
    Moravel::Core::RegisterFrameworkTypes(r);
    RegisterGameplayCoreTypes(r);
    RegisterGameplayBoardTypes(r);
    RegisterShooterTypes(r);
    RegisterTriggerTypes(r);
    RegisterInGameUiTypes(r);
    RegisterUiFrameworkTypes(r);
    RegisterMetagameViewTypes(r);
    RegisterGameAudioTypes(r);
}

}  // namespace pegfall

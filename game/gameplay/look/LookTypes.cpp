/*
 * Binds field names to the members of the look's palette asset and components, so the registry can
 * reach them by name.
 */
#include "game/gameplay/look/LookTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/gameplay/look/BallLook.h"
#include "game/gameplay/look/BoardEffects.h"
#include "game/gameplay/look/BoardLook.h"
#include "game/gameplay/look/ThemePalette.h"

namespace Script::Look {

void RegisterLookTypes(engine::TypeRegistry& registry) {
    registry.Asset<ThemePalette>("ThemePalette")
        .Field("materials", &ThemePalette::materials)
        .Field("normal", &ThemePalette::normal)
        .Field("wood", &ThemePalette::wood)
        .Field("dark", &ThemePalette::dark);
    // sortingOrder belongs to engine::Renderer and is listed for each renderer type here;
    // BoardLook is a plain component and has none.
    registry.Component<BallLook>("BallLook")
        .Field("sortingOrder", &engine::Renderer::sortingOrder)
        .Field("trailLift", &BallLook::trailLift);
    registry.Component<BoardLook>("BoardLook").Field("theme", &BoardLook::theme).Field("palette", &BoardLook::palette);
    // The two capacities take effect only if set before BoardEffects::Awake, which sizes the pools
    // from them.
    registry.Component<BoardEffects>("BoardEffects")
        .Field("sortingOrder", &engine::Renderer::sortingOrder)
        .Field("minPinHitSpeed", &BoardEffects::minPinHitSpeed)
        .Field("maxPinFlashesPerFrame", &BoardEffects::maxPinFlashesPerFrame)
        .Field("pinFlashCapacity", &BoardEffects::pinFlashCapacity)
        .Field("burstCapacity", &BoardEffects::burstCapacity);
}

}  // namespace Script::Look

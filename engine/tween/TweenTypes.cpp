/*
 * Registers the Ease names by casting each integer from 0 to kEaseCount - 1, so the enum must stay
 * contiguous.
 */
#include "engine/tween/TweenTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Easing.h"

namespace engine {

void RegisterTweenTypes(TypeRegistry& registry) {
    auto eases = registry.Enum<Ease>("Ease");
    for (int i = 0; i < kEaseCount; ++i) eases.Value(Easing::Name(static_cast<Ease>(i)), static_cast<Ease>(i));
}

}  // namespace engine

#pragma once
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Vector3.h"
#include "engine/sdk/HapticTypes.h"

namespace engine {
class Component;
class GameObject;
class TextMesh;
class Transform;
}  // namespace engine

namespace Script::CustomTrigger {

/// What the board's zones show and play when a ball acts on them: pooled effects that give
/// themselves back, and haptic pulses that respect the player's haptics switch.
struct ZoneFeedback {
    /// An instance of `effect` from the object pool at `position` (world, no rotation), under
    /// `parent` when given, given back to the pool `returnAfterSeconds` of game time later. Its
    /// particle effects that play on awake start again from the beginning (a reused instance
    /// would otherwise stay silent). Nothing (null) when `effect` is empty.
    static engine::GameObject* ShowEffect(const engine::ObjectTemplate& effect, const engine::Vector3& position,
                                          engine::Transform* parent, float returnAfterSeconds);
    /// One haptic pulse of `kind` when the level manager exists and its isHapticOn is set.
    static void Pulse(engine::HapticTypes kind);
    /// The first 3D text on the zone's object or its children (depth first) that is not switched
    /// off by its own object or one between it and the zone; null when there is none. Safe in
    /// Awake, while the children are still being switched on with the zone.
    static engine::TextMesh* FindLabel(const engine::Component& zone);
};

}  // namespace Script::CustomTrigger

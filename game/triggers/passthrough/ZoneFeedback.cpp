/*
 * Offers stateless helpers that zones call for pooled effects, haptic pulses and finding their
 * label.
 */
#include "game/triggers/passthrough/ZoneFeedback.h"

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "engine/sdk/Haptics.h"
#include "game/gameplay/level/PegfallManager.h"

namespace Script::CustomTrigger {

engine::GameObject* ZoneFeedback::ShowEffect(const engine::ObjectTemplate& effect, const engine::Vector3& position,
                                             engine::Transform* parent, float returnAfterSeconds) {
    if (!effect) return nullptr;
    engine::GameObject* fx = engine::ObjectPool::Spawn(*effect.root(), position, engine::Quaternion::identity(), parent);
    if (!fx) return nullptr;
    // A pooled instance comes back already started: play its particles again from the start.
    for (engine::ParticleEffect* particles : fx->GetComponentsInChildren<engine::ParticleEffect>()) {
        if (!particles->playOnAwake) continue;
        // Clearing first removes particles left from the last use, so the replay starts empty.
        // Effects not set to play on awake were skipped above and are not started here.
        particles->Stop(/*clear=*/true);
        particles->Play();
    }
    // The return is scheduled with a delay, so the caller gets an instance that is still showing
    // but must not hold on to it past that time.
    engine::ObjectPool::Despawn(fx, returnAfterSeconds);
    return fx;
}

void ZoneFeedback::Pulse(engine::HapticTypes kind) {
    if (!PegfallManager::Instance || !PegfallManager::Instance->isHapticOn) return;
    engine::Haptics::Haptic(kind);
}

engine::TextMesh* ZoneFeedback::FindLabel(const engine::Component& zone) {
    const engine::GameObject* owner = zone.gameObject();
    // Inactive objects are included because children may not count as active yet during Awake; the
    // loop below does its own filtering.
    for (engine::TextMesh* text : owner->GetComponentsInChildren<engine::TextMesh>(/*includeInactive=*/true)) {
        // Only the objects' own switches count: the hierarchy flag may still be catching up.
        bool shown = true;
        // The climb goes from the text up to the zone and stops at the first object that is
        // switched off. The zone's own switch is tested before the break, while parents above it
        // are ignored.
        for (const engine::Transform* t = text->transform(); t && shown; t = t->parent()) {
            shown = t->gameObject()->activeSelf();
            if (t->gameObject() == owner) break;
        }
        if (shown) return text;
    }
    return nullptr;
}

}  // namespace Script::CustomTrigger

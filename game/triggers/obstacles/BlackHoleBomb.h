#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/core/LayerMask.h"
#include "engine/render/MeshRenderer.h"
#include "game/triggers/obstacles/BallObstacleBase.h"

namespace engine {
class Material;
}

namespace Script::CustomTrigger {

/// An obstacle that explodes when it breaks: it shakes the camera and knocks every pin whose
/// collider lies in its blast circle out of the board. Each hit flashes the model's material.
class BlackHoleBomb : public BallObstacleBase {
public:
    std::string TypeName() const override { return "BlackHoleBomb"; }

    /// Slots of the blast's result buffer: the blast considers at most this many colliders.
    static constexpr int kBlastSlots = 20;

    /// The obstacle's creation step, then the model's material is remembered and the blast
    /// buffer is ready.
    void Awake() override;
    void OnDestroy() override;
    /// The obstacle's reset, then the model's material is restored.
    void Init() override;
    /// Camera shake (0.5, 0.5 s), the common break, the model hidden, the pins in the blast
    /// knocked loose, and the explosion effect (back to the pool 0.3 s later).
    void ShowOnBreakEffect() override;

    float ExplosionRadius() const { return explosionRadius; }
    /// The blast buffer (all slots empty between blasts).
    const std::array<engine::Collider2D*, kBlastSlots>& ExplosionOverlapResults() const { return explosionOverlapResults; }

protected:
    friend void ::RegisterTriggerTypes(engine::TypeRegistry& registry);

    /// The obstacle's hit effect, then the model shows onHitMaterial for 0.1 s.
    void ShowOnHitEffect(const engine::Vector3& position) override;

    /// Shake of the camera when the bomb goes off.
    static constexpr float kShakeIntensity = 0.5f;
    static constexpr float kShakeSeconds = 0.5f;
    static constexpr float kExplosionSeconds = 0.3f;
    static constexpr float kHitFlashSeconds = 0.1f;

private:
    engine::ObjectTemplate explosion;
    engine::Handle<engine::MeshRenderer> modelRenderer;
    std::shared_ptr<engine::Material> onHitMaterial;
    float explosionRadius = 2.5f;
    engine::LayerMask explosionLayerMask;
    engine::Sequence onHitMatEffect;
    std::shared_ptr<engine::Material> initialMat;
    std::array<engine::Collider2D*, kBlastSlots> explosionOverlapResults{};
};

}  // namespace Script::CustomTrigger

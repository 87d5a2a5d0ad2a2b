#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Sequence.h"

namespace engine {
class VirtualCamera;
class CameraNoise;
}  // namespace engine

namespace CameraUtil {

/// The camera shake of explosions and chain breaks, on the scene's virtual camera: the noise
/// amplitude falls from the shake's intensity to 0 over its duration.
class CinemachineShaker : public engine::Component {
public:
    std::string TypeName() const override { return "CinemachineShaker"; }

    /// The most recently created shaker; cleared when it is destroyed.
    static inline engine::Handle<CinemachineShaker> Instance;

    void Awake() override;
    void OnDestroy() override;

    /// Shakes with amplitude gain `intensity` falling to 0 in `duration` seconds (game time); a
    /// shake still running is replaced at once.
    void ShakeCamera(float intensity, float duration);

    /// The running shake (empty when idle).
    const engine::Sequence& shakeSeq() const { return shakeSeq_; }

private:
    engine::Handle<engine::VirtualCamera> vCam;
    engine::CameraNoise* shaker = nullptr;
    engine::Sequence shakeSeq_;
};

}  // namespace CameraUtil

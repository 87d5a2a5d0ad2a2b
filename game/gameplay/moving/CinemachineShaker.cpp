/*
 * Drives one camera shake at a time by writing a falling gain straight into the camera's noise
 * stage. Awake looks up the camera and that stage, ShakeCamera swaps in a new tween sequence, and
 * OnDestroy ends it.
 */
#include "game/gameplay/moving/CinemachineShaker.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tweens.h"

namespace CameraUtil {

void CinemachineShaker::Awake() {
    Instance = this;
    vCam = GetComponent<engine::VirtualCamera>();
    if (vCam) {
        shaker = vCam->GetNoise();
    } else {
        engine::Debug::LogError("[CinemachineShaker] '" + gameObject()->name + "' has no VirtualCamera: shakes do nothing");
    }
}

void CinemachineShaker::OnDestroy() {
    shakeSeq_.Kill();
    // A later Awake may have put a newer shaker here, and that one must stay reachable.
    if (Instance.get() == this) Instance = nullptr;
}

void CinemachineShaker::ShakeCamera(float intensity, float duration) {
    shakeSeq_.Kill();
    if (!vCam || !shaker) return;
    engine::CameraNoise* noise = shaker;
    // The working value lives in the tween itself; each update hands it to the noise stage.
    auto gain = std::make_shared<float>(intensity);
    shakeSeq_ = engine::Tweens::Sequence();
    // An intensity of 2 starts the gain at 2 and lets it fall to 0. The link ties the sequence to
    // the camera whose noise it writes, not to this component.
    shakeSeq_
        .Append(engine::Tweens::FromTo([gain] { return *gain; },
                                       [gain, noise](float v) {
                                           *gain = v;
                                           noise->amplitudeGain = v;
                                       },
                                       intensity, 0.0f, duration))
        .OnComplete([noise] { noise->amplitudeGain = 0.0f; })
        .SetLink(*vCam);
}

}  // namespace CameraUtil

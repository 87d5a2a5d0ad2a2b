#pragma once
#include "engine/core/Vector3.h"

namespace DefaultNamespace {
class Ball;
}

namespace Script::CustomTrigger {

/// A raycast trigger: a board component that a ball's per-step sweep hands itself to when the
/// sweep crosses the component's collider (on the layer "Multiplyer").
class ITriggerEnterCustom {
public:
    virtual ~ITriggerEnterCustom() = default;
    /// The sweep of `host` found this trigger on its path; `position` is the hit point (z = 0).
    virtual void TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) = 0;
};

}  // namespace Script::CustomTrigger

#include "game/metagame/uiframework/UISimpleRotation.h"

#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Moravel::UI {

void UISimpleRotation::Update() {
    float angle = _rot + engine::Time::deltaTime * _rotationSpeed;
    if (angle < 0.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    // One frame may turn further than a full circle (a huge speed): bring it back into range.
    if (angle < 0.0f || angle > 360.0f) angle = std::fmod(angle, 360.0f) + (angle < 0.0f ? 360.0f : 0.0f);
    if (!std::isfinite(angle)) angle = 0.0f;
    _rot = angle;
    transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
}

}  // namespace Moravel::UI

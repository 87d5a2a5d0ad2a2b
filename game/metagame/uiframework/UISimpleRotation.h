#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Moravel::UI {

/// Spins a UI element about the axis facing the viewer at a constant speed, in game time
/// (a time scale of 0 stops it). Replaces any rotation the scene gave it.
class UISimpleRotation : public engine::Component {
public:
    std::string TypeName() const override { return "UISimpleRotation"; }

    /// Degrees per second (negative: clockwise).
    float _rotationSpeed = 0.0f;
    /// The current angle in degrees, kept in 0..360.
    float _rot = 0.0f;

    float RotationSpeed() const { return _rotationSpeed; }
    void SetRotationSpeed(float value) { _rotationSpeed = value; }

    void Update() override;
};

}  // namespace Moravel::UI

#pragma once
#include <memory>
#include <string>

#include "game/triggers/passthrough/BallPassThroughBase.h"

namespace engine {
class Material;
}

namespace Script::CustomTrigger {

/// A zone that grows, shrinks or recolours a passing ball, or removes it (factor exactly 0).
class BallModifier : public BallPassThroughBase {
public:
    std::string TypeName() const override { return "BallModifier"; }

    /// Factor applied to the ball's size; exactly 0 removes the ball.
    float scaleModifier = 1.0f;
    /// Colour material given to the ball; optional.
    std::shared_ptr<engine::Material> changeColorMat;

    /// The common pass, then: factor 0 hands the ball to the level manager to be removed;
    /// any other factor scales the ball (weight by its cube) and recolours it when a material
    /// is set, which turns a ball of scale 4 or more into a bomb.
    void TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) override;
};

}  // namespace Script::CustomTrigger

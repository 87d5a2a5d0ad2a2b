#pragma once
#include "engine/physics/Joint2D.h"

namespace engine {

/// Welds the two bodies together at their pose when the joint is made; with a `frequency`
/// above 0 the angle is held by a spring instead of rigidly.
class FixedJoint2D final : public Joint2D {
public:
    std::string TypeName() const override { return "FixedJoint2D"; }

    /// Oscillation frequency of the angular spring in hertz; 0 (default) is rigid.
    float frequency() const { return frequency_; }
    void SetFrequency(float value);
    /// Damping ratio of the angular spring, 0 none, 1 critical.
    float dampingRatio() const { return dampingRatio_; }
    void SetDampingRatio(float value);

protected:
    bool ValidateSettings(std::string& error) const override;
    b2Joint* CreateBox2DJoint(b2World& world, const JointFrame2D& frame) override;

private:
    float frequency_ = 0.0f;
    float dampingRatio_ = 0.0f;
};

}  // namespace engine

#pragma once
#include "engine/physics/Joint2D.h"

namespace engine {

/// Pulls the two anchor points towards `distance` from each other with a damped spring.
class SpringJoint2D final : public Joint2D {
public:
    std::string TypeName() const override { return "SpringJoint2D"; }

    float distance() const { return distance_; }
    void SetDistance(float value);
    /// When on (the default), `distance` is taken from the anchors when the joint is made.
    bool autoConfigureDistance() const { return autoConfigureDistance_; }
    void SetAutoConfigureDistance(bool value);
    /// Oscillation frequency in hertz; 0 makes the spring a rigid rod.
    float frequency() const { return frequency_; }
    void SetFrequency(float value);
    /// Damping ratio, 0 none, 1 critical.
    float dampingRatio() const { return dampingRatio_; }
    void SetDampingRatio(float value);

protected:
    bool ValidateSettings(std::string& error) const override;
    b2Joint* CreateBox2DJoint(b2World& world, const JointFrame2D& frame) override;

private:
    float distance_ = 1.0f;
    bool autoConfigureDistance_ = true;
    float frequency_ = 1.0f;
    float dampingRatio_ = 0.0f;
};

}  // namespace engine

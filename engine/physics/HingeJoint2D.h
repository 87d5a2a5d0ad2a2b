#pragma once
#include "engine/physics/Joint2D.h"
#include "engine/physics/JointAngleLimits2D.h"
#include "engine/physics/JointMotor2D.h"

namespace engine {

/// Lets the two bodies turn freely about the anchor point (a chain link, a pendulum, a wheel),
/// optionally within angle limits and driven by a motor.
class HingeJoint2D final : public Joint2D {
public:
    std::string TypeName() const override { return "HingeJoint2D"; }

    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool value);
    JointMotor2D motor() const { return motor_; }
    void SetMotor(const JointMotor2D& value);
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool value);
    JointAngleLimits2D limits() const { return limits_; }
    void SetLimits(const JointAngleLimits2D& value);

    /// Current angle of the connected body relative to this one, degrees (0 when made).
    float jointAngle() const;
    /// Current relative angular speed, degrees per second.
    float jointSpeed() const;

protected:
    bool ValidateSettings(std::string& error) const override;
    b2Joint* CreateBox2DJoint(b2World& world, const JointFrame2D& frame) override;

private:
    void ApplyLive();

    bool useMotor_ = false;
    JointMotor2D motor_{};
    bool useLimits_ = false;
    JointAngleLimits2D limits_{};
};

}  // namespace engine

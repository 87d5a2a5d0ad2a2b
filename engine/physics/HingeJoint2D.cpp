/*
 * Joins two bodies at a pivot through a Box2D revolute joint, with an optional motor and angle
 * limits. Motor and limit changes are pushed into the live joint by ApplyLive, while
 * CreateBox2DJoint copies the same fields into a new one. Angles and speeds are degrees on this
 * side and radians in Box2D, so they are converted at each crossing.
 */
#include "engine/physics/HingeJoint2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

void HingeJoint2D::SetUseMotor(bool value) {
    useMotor_ = value;
    ApplyLive();
}

void HingeJoint2D::SetMotor(const JointMotor2D& value) {
    motor_ = value;
    ApplyLive();
}

void HingeJoint2D::SetUseLimits(bool value) {
    useLimits_ = value;
    ApplyLive();
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& value) {
    limits_ = value;
    ApplyLive();
}

bool HingeJoint2D::ValidateSettings(std::string& error) const {
    if (!std::isfinite(motor_.motorSpeed) || !std::isfinite(motor_.maxMotorTorque) || motor_.maxMotorTorque < 0.0f) {
        error = "motor speed must be finite and max motor torque finite and >= 0";
        return false;
    }
    // Checked even while useLimits_ is off, because ApplyLive and CreateBox2DJoint hand the limits
    // to Box2D either way. Equal limits pass.
    if (!std::isfinite(limits_.min) || !std::isfinite(limits_.max) || limits_.min > limits_.max) {
        error = "angle limits must be finite with min <= max";
        return false;
    }
    return true;
}

// Pushes motor and limits into the existing joint, which avoids remaking it and so keeps its
// reference angle. Without a joint there is nothing to update, and the fields stay stored for
// CreateBox2DJoint.
void HingeJoint2D::ApplyLive() {
    auto* j = static_cast<b2RevoluteJoint*>(box2dJoint());
    if (!j) return;
    std::string error;
    if (!ValidateSettings(error)) {
        SettingsChanged();  // reported (and the joint removed) when it is remade
        return;
    }
    j->EnableMotor(useMotor_);
    // Box2D wants radians per second: 180 degrees per second becomes about 3.14.
    j->SetMotorSpeed(motor_.motorSpeed * Mathf::Deg2Rad);
    j->SetMaxMotorTorque(motor_.maxMotorTorque);
    j->EnableLimit(useLimits_);
    j->SetLimits(limits_.min * Mathf::Deg2Rad, limits_.max * Mathf::Deg2Rad);
}

b2Joint* HingeJoint2D::CreateBox2DJoint(b2World& world, const JointFrame2D& f) {
    b2RevoluteJointDef def;
    def.bodyA = f.bodyA;
    def.bodyB = f.bodyB;
    def.localAnchorA = f.localAnchorA;
    def.localAnchorB = f.localAnchorB;
    // Makes the pose at creation angle 0, the origin for both the limits and jointAngle().
    def.referenceAngle = f.bodyB->GetAngle() - f.bodyA->GetAngle();
    def.collideConnected = f.collideConnected;
    def.enableMotor = useMotor_;
    def.motorSpeed = motor_.motorSpeed * Mathf::Deg2Rad;
    def.maxMotorTorque = motor_.maxMotorTorque;
    def.enableLimit = useLimits_;
    def.lowerAngle = limits_.min * Mathf::Deg2Rad;
    def.upperAngle = limits_.max * Mathf::Deg2Rad;
    return world.CreateJoint(&def);
}

float HingeJoint2D::jointAngle() const {
    auto* j = static_cast<b2RevoluteJoint*>(box2dJoint());
    return j ? j->GetJointAngle() * Mathf::Rad2Deg : 0.0f;
}

float HingeJoint2D::jointSpeed() const {
    auto* j = static_cast<b2RevoluteJoint*>(box2dJoint());
    return j ? j->GetJointSpeed() * Mathf::Rad2Deg : 0.0f;
}

}  // namespace engine

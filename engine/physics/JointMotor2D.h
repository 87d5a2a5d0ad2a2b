#pragma once

namespace engine {

/// Motor of a HingeJoint2D: turns the joint at `motorSpeed` using at most `maxMotorTorque`.
struct JointMotor2D {
    /// Degrees per second.
    float motorSpeed = 0.0f;
    /// Newton metres (>= 0).
    float maxMotorTorque = 10000.0f;
};

}  // namespace engine

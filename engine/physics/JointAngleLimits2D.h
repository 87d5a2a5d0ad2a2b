#pragma once

namespace engine {

/// Angle range of a HingeJoint2D, in degrees relative to the angle the joint was made at.
struct JointAngleLimits2D {
    float min = 0.0f;
    float max = 359.0f;
};

}  // namespace engine

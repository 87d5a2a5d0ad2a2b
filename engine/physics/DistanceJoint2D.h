#pragma once
#include "engine/physics/Joint2D.h"

namespace engine {

/// Keeps the two anchor points at `distance` from each other (a rigid rod), or at most that far
/// apart with `maxDistanceOnly` (a rope).
class DistanceJoint2D final : public Joint2D {
public:
    std::string TypeName() const override { return "DistanceJoint2D"; }

    float distance() const { return distance_; }
    void SetDistance(float value);
    /// When on (the default), `distance` is taken from the anchors when the joint is made.
    bool autoConfigureDistance() const { return autoConfigureDistance_; }
    void SetAutoConfigureDistance(bool value);
    bool maxDistanceOnly() const { return maxDistanceOnly_; }
    void SetMaxDistanceOnly(bool value);

protected:
    bool ValidateSettings(std::string& error) const override;
    b2Joint* CreateBox2DJoint(b2World& world, const JointFrame2D& frame) override;

private:
    float distance_ = 1.0f;
    bool autoConfigureDistance_ = true;
    bool maxDistanceOnly_ = false;
};

}  // namespace engine

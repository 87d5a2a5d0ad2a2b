/*
 * Ties two anchors together through a Box2D distance joint, as a rod or as a rope. The setters
 * only store a value and call SettingsChanged, so a new value reaches Box2D when the joint is next
 * made. Joint2D::TryCreate then runs ValidateSettings first and CreateBox2DJoint after it.
 */
#include "engine/physics/DistanceJoint2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_world.h>

#include <cmath>

namespace engine {

void DistanceJoint2D::SetDistance(float value) {
    distance_ = value;
    SettingsChanged();
}

void DistanceJoint2D::SetAutoConfigureDistance(bool value) {
    autoConfigureDistance_ = value;
    SettingsChanged();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool value) {
    maxDistanceOnly_ = value;
    SettingsChanged();
}

bool DistanceJoint2D::ValidateSettings(std::string& error) const {
    if (!autoConfigureDistance_ && (!std::isfinite(distance_) || distance_ <= 0.0f)) {
        error = "distance must be a finite number above 0 (got " + std::to_string(distance_) + ")";
        return false;
    }
    return true;
}

b2Joint* DistanceJoint2D::CreateBox2DJoint(b2World& world, const JointFrame2D& f) {
    if (autoConfigureDistance_) {
        // Overwrites the stored distance, so distance() reports the measured gap from then on:
        // world anchors at (0, 0) and (3, 4) give 5.
        distance_ = b2Distance(f.bodyA->GetWorldPoint(f.localAnchorA), f.bodyB->GetWorldPoint(f.localAnchorB));
    }
    b2DistanceJointDef def;
    def.bodyA = f.bodyA;
    def.bodyB = f.bodyB;
    def.localAnchorA = f.localAnchorA;
    def.localAnchorB = f.localAnchorB;
    def.collideConnected = f.collideConnected;
    def.length = distance_;
    def.maxLength = distance_;
    def.minLength = maxDistanceOnly_ ? 0.0f : distance_;  // equal limits make a rigid rod
    return world.CreateJoint(&def);
}

}  // namespace engine

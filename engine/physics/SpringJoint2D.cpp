/*
 * Turns the spring's settings into a Box2D distance joint. The setters store any value as given
 * and then call SettingsChanged(); range checks sit apart in ValidateSettings, and
 * CreateBox2DJoint repeats none of them.
 */
#include "engine/physics/SpringJoint2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_world.h>

#include <cfloat>
#include <cmath>

namespace engine {

void SpringJoint2D::SetDistance(float value) {
    distance_ = value;
    SettingsChanged();
}

void SpringJoint2D::SetAutoConfigureDistance(bool value) {
    autoConfigureDistance_ = value;
    SettingsChanged();
}

void SpringJoint2D::SetFrequency(float value) {
    frequency_ = value;
    SettingsChanged();
}

void SpringJoint2D::SetDampingRatio(float value) {
    dampingRatio_ = value;
    SettingsChanged();
}

bool SpringJoint2D::ValidateSettings(std::string& error) const {
    // A bad distance passes while auto-configure is on, because creation overwrites it. NaN needs
    // isfinite, since NaN <= 0 is false.
    if (!autoConfigureDistance_ && (!std::isfinite(distance_) || distance_ <= 0.0f)) {
        error = "distance must be a finite number above 0 (got " + std::to_string(distance_) + ")";
        return false;
    }
    if (!std::isfinite(frequency_) || frequency_ < 0.0f || !std::isfinite(dampingRatio_) || dampingRatio_ < 0.0f) {
        error = "frequency and damping ratio must be finite and >= 0";
        return false;
    }
    return true;
}

b2Joint* SpringJoint2D::CreateBox2DJoint(b2World& world, const JointFrame2D& f) {
    // The measured length replaces the stored one, so distance() reports it afterwards: anchors at
    // (0,0) and (3,4) give 5.
    if (autoConfigureDistance_) {
        distance_ = b2Distance(f.bodyA->GetWorldPoint(f.localAnchorA), f.bodyB->GetWorldPoint(f.localAnchorB));
    }
    b2DistanceJointDef def;
    def.bodyA = f.bodyA;
    def.bodyB = f.bodyB;
    def.localAnchorA = f.localAnchorA;
    def.localAnchorB = f.localAnchorB;
    def.collideConnected = f.collideConnected;
    def.length = distance_;
    if (frequency_ > 0.0f) {
        def.minLength = 0.0f;
        def.maxLength = FLT_MAX;
        // Stiffness is derived from the bodies' masses at this moment; later mass changes do not
        // update it.
        b2LinearStiffness(def.stiffness, def.damping, frequency_, dampingRatio_, f.bodyA, f.bodyB);
    } else {
        // Equal limits hold the length rigidly, so dampingRatio_ has no effect here.
        def.minLength = distance_;
        def.maxLength = distance_;
    }
    return world.CreateJoint(&def);
}

}  // namespace engine

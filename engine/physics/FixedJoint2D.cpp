/*
 * Welds two bodies at their current relative pose through a Box2D weld joint. Changed settings go
 * through SettingsChanged, since frequency and damping are only turned into Box2D values while the
 * joint is being made.
 */
#include "engine/physics/FixedJoint2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_weld_joint.h>
#include <box2d/b2_world.h>

#include <cmath>

namespace engine {

void FixedJoint2D::SetFrequency(float value) {
    frequency_ = value;
    SettingsChanged();
}

void FixedJoint2D::SetDampingRatio(float value) {
    dampingRatio_ = value;
    SettingsChanged();
}

bool FixedJoint2D::ValidateSettings(std::string& error) const {
    if (!std::isfinite(frequency_) || frequency_ < 0.0f || !std::isfinite(dampingRatio_) || dampingRatio_ < 0.0f) {
        error = "frequency and damping ratio must be finite and >= 0";
        return false;
    }
    return true;
}

b2Joint* FixedJoint2D::CreateBox2DJoint(b2World& world, const JointFrame2D& f) {
    b2WeldJointDef def;
    def.bodyA = f.bodyA;
    def.bodyB = f.bodyB;
    def.localAnchorA = f.localAnchorA;
    def.localAnchorB = f.localAnchorB;
    // The present angle difference becomes the rest angle; leaving it at 0 would twist bodies that
    // start at different angles into line.
    def.referenceAngle = f.bodyB->GetAngle() - f.bodyA->GetAngle();
    def.collideConnected = f.collideConnected;
    // At frequency 0 the definition keeps its default stiffness of 0, which Box2D treats as a
    // rigid angle.
    if (frequency_ > 0.0f) b2AngularStiffness(def.stiffness, def.damping, frequency_, dampingRatio_, f.bodyA, f.bodyB);
    return world.CreateJoint(&def);
}

}  // namespace engine

/*
 * Turns Box2D contact callbacks into calls on the pair table and decides by layer which fixtures
 * may collide. The begin and end callbacks reach the colliders through the fixtures' user data and
 * work out the sensor flag the same way, because it is part of the key by which an end finds the
 * pair its begin opened.
 */
#include "engine/physics/ContactRecorder2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactPairTable.h"
#include "engine/physics/Joint2D.h"

namespace engine {

namespace {
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
}  // namespace

void ContactRecorder2D::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    const bool sensor = fa->IsSensor() || fb->IsSensor();
    ContactPair2D::Snapshot snap;
    // A sensor contact has no manifold to read, so its snapshot keeps the defaults.
    if (!sensor) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        snap.pointCount = contact->GetManifold()->pointCount;
        snap.normal = wm.normal;
        for (int i = 0; i < snap.pointCount && i < 2; ++i) {
            snap.points[i] = wm.points[i];
            snap.separations[i] = wm.separations[i];
        }
        // The velocity of a spinning body differs from point to point, so both bodies are sampled
        // at one place; without contact points, body A's position serves.
        const b2Vec2 at = snap.pointCount > 0 ? wm.points[0] : fa->GetBody()->GetPosition();
        snap.relativeVelocity = fb->GetBody()->GetLinearVelocityFromWorldPoint(at) - fa->GetBody()->GetLinearVelocityFromWorldPoint(at);
    }
    pairs_.Begin(a, b, sensor, snap);
}

void ContactRecorder2D::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    pairs_.End(a, b, fa->IsSensor() || fb->IsSensor());
}

bool ContactRecorder2D::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    // Colliders keep their layer in the fixture's group index (see Collider2D::BuildFixtures).
    const int la = fa->GetFilterData().groupIndex;
    const int lb = fb->GetFilterData().groupIndex;
    // Row la, bit lb: layers 3 and 5 test bit 5 of matrix_[3]. Only fixture A's row is read, so
    // the matrix must be symmetric for the answer not to depend on fixture order.
    return ((matrix_[static_cast<std::size_t>(la)] >> lb) & 1u) != 0;
}

void ContactRecorder2D::SayGoodbye(b2Joint* joint) {
    // Joints are removed before their bodies; this only guards against a dangling pointer.
    if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->joint_ = nullptr;
}

void ContactRecorder2D::SayGoodbye(b2Fixture* /*fixture*/) {
    // Fixtures are always destroyed by their collider before their body goes.
}

}  // namespace engine

#include "engine/physics/ContinuousCollision2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How far a shape may move in one step without a sweep, as a share of its inner radius.
constexpr float kSafeTravel = 0.5f;

struct ShapeSize {
    float inner;  // radius of the largest circle about the shape's centre that fits inside it
    float reach;  // how far a turn of the body moves the shape, per radian
};

ShapeSize SizeOf(const b2Shape* shape, const b2Vec2& localCenter) {
    if (shape->GetType() == b2Shape::e_circle) {
        const auto* c = static_cast<const b2CircleShape*>(shape);
        return {c->m_radius, (c->m_p - localCenter).Length()};  // a disc turning about its centre stays put
    }
    if (shape->GetType() == b2Shape::e_polygon) {
        const auto* p = static_cast<const b2PolygonShape*>(shape);
        float inner = b2_maxFloat;
        float reach = 0.0f;
        for (int i = 0; i < p->m_count; ++i) {
            inner = std::min(inner, b2Dot(p->m_normals[i], p->m_vertices[i] - p->m_centroid));
            reach = std::max(reach, (p->m_vertices[i] - localCenter).Length());
        }
        return {std::max(inner, 0.0f) + p->m_radius, reach + p->m_radius};
    }
    // Edges and chains on a moving body have no inside: any travel needs a sweep.
    return {0.0f, b2_maxFloat};
}

// The motion of `body` in the step just taken, from where it started to where it is.
b2Sweep SweepOf(const b2Body* body, const b2Vec2& startCenter, float startAngle) {
    b2Sweep sweep;
    sweep.localCenter = body->GetLocalCenter();
    sweep.c0 = startCenter;
    sweep.c = body->GetWorldCenter();
    sweep.a0 = startAngle;
    sweep.a = body->GetAngle();
    sweep.alpha0 = 0.0f;
    return sweep;
}

}  // namespace

void ContinuousCollision2D::BeginStep() {
    starts_.clear();
    bool bullet = false;
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_dynamicBody || !b->IsEnabled()) continue;
        if (b->IsBullet() && b->IsAwake()) bullet = true;
        starts_.push_back({b, b->GetWorldCenter(), b->GetAngle()});
    }
    UseBox2DPass(bullet);
    if (bullet) starts_.clear();
}

void ContinuousCollision2D::UseBox2DPass(bool on) {
    box2dPass_ = on;
    world_.SetContinuousPhysics(on);
}

int ContinuousCollision2D::EndStep(float dt) {
    int putBack = 0;
    for (const Start& s : starts_) putBack += Settle(s.body, s.center, s.angle, dt) ? 1 : 0;
    starts_.clear();
    return putBack;
}

bool ContinuousCollision2D::Settle(b2Body* body, b2Vec2 startCenter, float startAngle, float dt) {
    const Start s{body, startCenter, startAngle};
    const float t = FirstImpact(body, s, dt);
    if (t >= 1.0f) return false;
    const b2Sweep sweep = SweepOf(body, s.center, s.angle);
    b2Transform xf;
    sweep.GetTransform(&xf, t);
    body->SetTransform(xf.p, sweep.a0 + t * (sweep.a - sweep.a0));
    return true;
}

float ContinuousCollision2D::FirstImpact(b2Body* body, const Start& start, float dt) {
    if (!body->IsEnabled()) return 1.0f;
    const b2Vec2 center = body->GetWorldCenter();
    const float angle = body->GetAngle();
    const float travel = (center - start.center).Length();
    const float turn = std::fabs(angle - start.angle);
    if (travel == 0.0f && turn == 0.0f) return 1.0f;

    bool fast = false;
    // How far any point of the body's solid shapes lies from its centre of mass: the shapes stay
    // within this of the centre's straight path however the body turns.
    float extent = 0.0f;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        const b2Shape* shape = f->GetShape();
        const ShapeSize size = SizeOf(shape, body->GetLocalCenter());
        fast = fast || travel + turn * size.reach > kSafeTravel * size.inner;
        extent = std::max(extent, shape->GetType() == b2Shape::e_circle ? size.reach + shape->m_radius : size.reach);
    }
    if (!fast) return 1.0f;

    const b2Sweep sweep = SweepOf(body, start.center, start.angle);
    // The box the body's shapes swept through, with a margin: a fixed shape whose box stays
    // clear of it cannot be struck (the time-of-impact target is a slight overlap), so the
    // exact sweep is left for the shapes near the path.
    const bool bounded = extent < b2_maxFloat;
    const float margin = bounded ? extent + b2_linearSlop : 0.0f;
    b2AABB swept;
    swept.lowerBound = b2Min(start.center, center) - b2Vec2(margin, margin);
    swept.upperBound = b2Max(start.center, center) + b2Vec2(margin, margin);

    // Box2D files each moved body under the box it swept and, at the end of the step, makes a
    // contact with every shape whose box overlaps it (filters and joints already applied). So
    // the body's contacts are the candidates; the ones not touching were not touching when the
    // step began (the touch flags are only renewed at the start of a step).
    float first = 1.0f;
    for (const b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        // The contact's own flags first: most contacts of a ball in a pile touch, and these
        // need no look at the other body.
        if (c->IsTouching() || !c->IsEnabled()) continue;
        const b2Body* other = ce->other;
        if (other->GetType() == b2_dynamicBody) continue;
        const b2Fixture* fa = c->GetFixtureA();
        const b2Fixture* fb = c->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) continue;
        const bool bodyIsA = fa->GetBody() == body;
        const b2Fixture* mine = bodyIsA ? fa : fb;
        const b2Fixture* theirs = bodyIsA ? fb : fa;
        const int theirChild = bodyIsA ? c->GetChildIndexB() : c->GetChildIndexA();
        // A fixed shape's box holds it all through the step: a static one's is its exact box, a
        // kinematic one's covers its start and end (enough unless it also turned).
        const bool boxHoldsIt = other->GetType() == b2_staticBody || other->GetAngularVelocity() == 0.0f;
        if (bounded && boxHoldsIt && !b2TestOverlap(swept, theirs->GetAABB(theirChild))) continue;
        // A kinematic body moves by its velocity alone during a step.
        const b2Sweep otherSweep = SweepOf(other, other->GetWorldCenter() - dt * other->GetLinearVelocity(),
                                           other->GetAngle() - dt * other->GetAngularVelocity());
        b2TOIInput in;
        in.proxyA.Set(mine->GetShape(), bodyIsA ? c->GetChildIndexA() : c->GetChildIndexB());
        in.proxyB.Set(theirs->GetShape(), theirChild);
        in.sweepA = sweep;
        in.sweepB = otherSweep;
        in.tMax = first;
        b2TOIOutput out;
        b2TimeOfImpact(&out, &in);
        if (out.state == b2TOIOutput::e_touching && out.t < first) first = out.t;
    }
    return first;
}

}  // namespace engine

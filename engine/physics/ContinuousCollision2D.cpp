#include "engine/physics/ContinuousCollision2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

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

bool Overlap(const b2AABB& a, const b2AABB& b) {
    return a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x && a.lowerBound.y <= b.upperBound.y &&
           b.lowerBound.y <= a.upperBound.y;
}

bool JointForbidsContact(const b2Body* body, const b2Body* other) {
    for (const b2JointEdge* je = body->GetJointList(); je; je = je->next) {
        if (je->other == other && !je->joint->GetCollideConnected()) return true;
    }
    return false;
}

bool TouchingAtStepStart(const b2Body* body, const b2Fixture* f, int fi, const b2Fixture* g, int gi) {
    for (const b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) {
        const b2Contact* c = ce->contact;
        if (!c->IsTouching()) continue;
        if ((c->GetFixtureA() == f && c->GetChildIndexA() == fi && c->GetFixtureB() == g && c->GetChildIndexB() == gi) ||
            (c->GetFixtureA() == g && c->GetChildIndexA() == gi && c->GetFixtureB() == f && c->GetChildIndexB() == fi)) {
            return true;
        }
    }
    return false;
}

// Collects the solid fixtures of static and kinematic bodies in a box.
class FixedShapes final : public b2QueryCallback {
public:
    explicit FixedShapes(std::vector<b2Fixture*>& out) : out_(out) {}
    bool ReportFixture(b2Fixture* f) override {
        if (!f->IsSensor() && f->GetBody()->GetType() != b2_dynamicBody) out_.push_back(f);
        return true;
    }

private:
    std::vector<b2Fixture*>& out_;
};

}  // namespace

void ContinuousCollision2D::BeginStep() {
    starts_.clear();
    bool bullet = false;
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_dynamicBody || !b->IsEnabled()) continue;
        if (b->IsBullet() && b->IsAwake()) bullet = true;
        starts_.push_back({b, b->GetWorldCenter(), b->GetAngle()});
    }
    box2dPass_ = bullet;
    world_.SetContinuousPhysics(bullet);
    if (bullet) starts_.clear();
}

int ContinuousCollision2D::EndStep(float dt) {
    int putBack = 0;
    for (const Start& s : starts_) {
        b2Body* b = s.body;
        const float t = FirstImpact(b, s, dt);
        if (t >= 1.0f) continue;
        b2Sweep sweep;
        sweep.localCenter = b->GetLocalCenter();
        sweep.c0 = s.center;
        sweep.c = b->GetWorldCenter();
        sweep.a0 = s.angle;
        sweep.a = b->GetAngle();
        sweep.alpha0 = 0.0f;
        b2Transform xf;
        sweep.GetTransform(&xf, t);
        b->SetTransform(xf.p, sweep.a0 + t * (sweep.a - sweep.a0));
        ++putBack;
    }
    starts_.clear();
    return putBack;
}

float ContinuousCollision2D::FirstImpact(b2Body* body, const Start& start, float dt) {
    if (!body->IsEnabled()) return 1.0f;
    const b2Vec2 center = body->GetWorldCenter();
    const float angle = body->GetAngle();
    const float travel = (center - start.center).Length();
    const float turn = std::fabs(angle - start.angle);
    if (travel == 0.0f && turn == 0.0f) return 1.0f;

    bool fast = false;
    for (const b2Fixture* f = body->GetFixtureList(); f && !fast; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        const ShapeSize size = SizeOf(f->GetShape(), body->GetLocalCenter());
        fast = travel + turn * size.reach > kSafeTravel * size.inner;
    }
    if (!fast) return 1.0f;

    b2Sweep sweep;
    sweep.localCenter = body->GetLocalCenter();
    sweep.c0 = start.center;
    sweep.c = center;
    sweep.a0 = start.angle;
    sweep.a = angle;
    sweep.alpha0 = 0.0f;
    b2Transform from;
    b2Transform to;
    sweep.GetTransform(&from, 0.0f);
    sweep.GetTransform(&to, 1.0f);

    // The box the body's solid shapes swept through.
    b2AABB swept;
    bool any = false;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB a;
            b2AABB b;
            f->GetShape()->ComputeAABB(&a, from, i);
            f->GetShape()->ComputeAABB(&b, to, i);
            a.Combine(b);
            if (any) {
                swept.Combine(a);
            } else {
                swept = a;
                any = true;
            }
        }
    }
    if (!any) return 1.0f;

    candidates_.clear();
    FixedShapes collect(candidates_);
    world_.QueryAABB(&collect, swept);
    // A chain is reported once per piece that overlaps the box.
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());

    float first = 1.0f;
    for (b2Fixture* g : candidates_) {
        b2Body* other = g->GetBody();
        if (JointForbidsContact(body, other)) continue;
        b2Sweep otherSweep;
        otherSweep.localCenter = other->GetLocalCenter();
        otherSweep.c = other->GetWorldCenter();
        otherSweep.a = other->GetAngle();
        // A kinematic body moves by its velocity alone during a step.
        otherSweep.c0 = otherSweep.c - dt * other->GetLinearVelocity();
        otherSweep.a0 = otherSweep.a - dt * other->GetAngularVelocity();
        otherSweep.alpha0 = 0.0f;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor() || !filter_.ShouldCollide(f, g)) continue;
            for (int fi = 0; fi < f->GetShape()->GetChildCount(); ++fi) {
                for (int gi = 0; gi < g->GetShape()->GetChildCount(); ++gi) {
                    if (!Overlap(g->GetAABB(gi), swept)) continue;
                    if (TouchingAtStepStart(body, f, fi, g, gi)) continue;
                    b2TOIInput in;
                    in.proxyA.Set(f->GetShape(), fi);
                    in.proxyB.Set(g->GetShape(), gi);
                    in.sweepA = sweep;
                    in.sweepB = otherSweep;
                    in.tMax = first;
                    b2TOIOutput out;
                    b2TimeOfImpact(&out, &in);
                    if (out.state == b2TOIOutput::e_touching && out.t < first) first = out.t;
                }
            }
        }
    }
    return first;
}

}  // namespace engine

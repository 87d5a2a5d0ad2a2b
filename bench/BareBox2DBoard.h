#pragma once
// The physics benchmarks' board, and the loop a user of Box2D would write for it with Box2D's
// defaults (b2World::Step plus one b2World::RayCast per ball against the whole world, skipping
// fixtures that are not sensors), and two variants of it (BareLoop). bench_physics pairs the engine's step with it; bench_game_frame
// times a whole game frame against it in the same run.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <chrono>
#include <ctime>
#include <random>
#include <vector>

#include "bench/BenchMode.h"

namespace benchboard {

// Per-step times are this thread's CPU time: a step preempted by another process on a busy
// machine does not count the time it waited.
struct Clock {
    using time_point = std::chrono::nanoseconds;
    static time_point now() {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
    }
};

constexpr int kTriggerLayer = 9;  // "Multiplyer"
constexpr int kBallLayer = 8;     // "Ball"
constexpr float kBallRadius = 0.15f;
// The game's pin (Prefabs/Pins/Pin.json): a kinematic body held in place with a circle.
constexpr float kPinRadius = 0.17f;
constexpr float kPinFriction = 0.05f;
constexpr float kPinBounciness = 0.3f;
constexpr float kHalfWidth = 8.0f;
constexpr float kGoalTop = 0.9f;
const int kWarmupSteps = benchmode::Count(400, 20);
const int kTimedSteps = benchmode::Count(200, 3);
constexpr int kPourPerStep = 20;
constexpr float kDt = 0.02f;

inline double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }


// The board, described once and built by both variants.
struct Board {
    struct Zone {
        b2Vec2 center;
        b2Vec2 half;
        bool goal;
    };
    std::vector<b2Vec2> pins;
    std::vector<Zone> zones;
    std::vector<b2Vec2> walls;  // one open line: left wall, floor, right wall

    Board() {
        for (int row = 0; row < 10; ++row) {
            for (int col = 0; col < 15; ++col) pins.push_back({-7.0f + col + (row % 2) * 0.5f, 12.0f + row});
        }
        for (float y : {10.5f, 8.0f, 5.5f}) {
            for (float x : {-6.5f, -4.0f, -1.5f, 1.5f, 4.0f, 6.5f}) zones.push_back({{x, y}, {1.0f, 0.2f}, false});
        }
        zones.push_back({{0.0f, 3.0f}, {2.0f, 0.2f}, false});
        zones.push_back({{0.0f, 0.6f}, {kHalfWidth - 0.1f, kGoalTop - 0.6f}, true});  // the goal strip
        walls = {{-kHalfWidth, 30.0f}, {-kHalfWidth, 0.0f}, {kHalfWidth, 0.0f}, {kHalfWidth, 30.0f}};
    }
};

// Where balls enter: a band at the top, from one seeded source per board.
struct Pourer {
    std::mt19937 rng{20240611u};
    std::uniform_real_distribution<float> x{-kHalfWidth + 0.5f, kHalfWidth - 0.5f};
    std::uniform_real_distribution<float> y{23.0f, 27.0f};
    b2Vec2 Next() { return {x(rng), y(rng)}; }
};


struct BareSweep final : public b2RayCastCallback {
    b2Fixture* hit = nullptr;
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
        if (!f->IsSensor()) return -1.0f;
        hit = f;
        return fraction;
    }
};

// Casts against a tree of the trigger zones only, as the engine's per-layer trees do.
struct TriggerTreeSweep {
    const b2DynamicTree* tree = nullptr;
    b2RayCastInput input{};
    b2Fixture* hit = nullptr;
    float RayCastCallback(const b2RayCastInput& in, int32 proxyId) {
        auto* f = static_cast<b2Fixture*>(tree->GetUserData(proxyId));
        b2RayCastOutput out;
        if (!f->RayCast(&out, in, 0)) return in.maxFraction;
        hit = f;
        return out.fraction;
    }
};

/// The three bare loops: how the sweeps are cast, and Box2D's continuous collision.
enum class BareLoop {
    Naive,     // world ray cast per ball, Box2D's defaults (continuous collision on)
    Tuned,     // a trigger-only tree for the casts, Box2D's defaults
    SameWork,  // a trigger-only tree, and continuous collision off as the engine has it
};

class BareBoard {
public:
    explicit BareBoard(int n, BareLoop loop = BareLoop::Naive) : n_(n), loop_(loop), world_({0.0f, -9.81f}) {
        world_.SetContinuousPhysics(loop != BareLoop::SameWork);
        const Board board;
        b2BodyDef def;
        for (const b2Vec2& p : board.pins) {
            b2BodyDef pin;
            pin.type = b2_kinematicBody;
            pin.position = p;
            pin.angularDamping = 0.05f;  // the engine's default angular drag
            b2CircleShape circle;
            circle.m_radius = kPinRadius;
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.friction = kPinFriction;
            fd.restitution = kPinBounciness;
            world_.CreateBody(&pin)->CreateFixture(&fd);
        }
        for (const Board::Zone& z : board.zones) {
            def.position = z.center;
            b2PolygonShape box;
            box.SetAsBox(z.half.x, z.half.y);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.isSensor = true;
            b2Fixture* f = world_.CreateBody(&def)->CreateFixture(&fd);
            if (z.goal) goal_ = f;
            b2AABB box2;
            box.ComputeAABB(&box2, f->GetBody()->GetTransform(), 0);
            triggers_.CreateProxy(box2, f);
        }
        def.position.SetZero();
        b2Body* walls = world_.CreateBody(&def);
        for (std::size_t i = 0; i + 1 < board.walls.size(); ++i) {
            b2EdgeShape e;
            e.SetTwoSided(board.walls[i], board.walls[i + 1]);
            b2FixtureDef fd;
            fd.shape = &e;
            fd.friction = 0.4f;
            walls->CreateFixture(&fd);
        }
    }

    void Step() {
        for (int k = 0; k < kPourPerStep && static_cast<int>(balls_.size()) < n_; ++k) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = pourer_.Next();
            def.angularDamping = 0.05f;  // the engine's default angular drag
            b2Body* body = world_.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = kBallRadius;
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.density = 1.0f;
            fd.friction = 0.4f;
            body->CreateFixture(&fd);
            const b2MassData md{1.0f, {0.0f, 0.0f}, 0.5f * kBallRadius * kBallRadius};  // 1 kg, as the engine's default
            body->SetMassData(&md);
            balls_.push_back(body);
        }
        const auto t0 = Clock::now();
        for (b2Body* body : balls_) {
            const b2Vec2 p = body->GetPosition();
            const b2Vec2 end = p + kDt * body->GetLinearVelocity();
            b2Fixture* hit = nullptr;
            if (b2DistanceSquared(p, end) > 0.0f) {
                if (loop_ == BareLoop::Naive) {
                    BareSweep sweep;
                    world_.RayCast(&sweep, p, end);
                    hit = sweep.hit;
                } else {
                    TriggerTreeSweep sweep;
                    sweep.tree = &triggers_;
                    b2RayCastInput in{p, end, 1.0f};
                    triggers_.RayCast(&sweep, in);
                    hit = sweep.hit;
                }
            }
            if (hit) ++hits;
            if (hit == goal_ || p.y < kGoalTop) {
                body->SetTransform(pourer_.Next(), body->GetAngle());
                body->SetLinearVelocity({0.0f, 0.0f});
                body->SetAwake(true);
            }
        }
        const auto t1 = Clock::now();
        world_.Step(kDt, 8, 3);
        const auto t2 = Clock::now();
        rayMs.push_back(Ms(t0, t1));
        stepMs.push_back(Ms(t1, t2));
    }

    std::vector<double> rayMs, stepMs;
    int hits = 0;
    int ContactCount() const { return world_.GetContactCount(); }
    const b2World& world() const { return world_; }
    int AwakeBodies() const {
        int n = 0;
        for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) n += b->IsAwake() && b->GetType() == b2_dynamicBody;
        return n;
    }

private:
    int n_;
    BareLoop loop_;
    b2World world_;
    b2DynamicTree triggers_;
    b2Fixture* goal_ = nullptr;
    Pourer pourer_;
    std::vector<b2Body*> balls_;
};

// Box2D's contacts of one world by kind, and the mean speed of its awake dynamic bodies: tells
// whether two boards do the same work.
struct ContactKinds {
    double ballBallTouching = 0, ballBallApart = 0, ballSolidTouching = 0, ballSolidApart = 0, ballSensor = 0, other = 0;
    double speed = 0, apartGap = 0;  // mean speed of awake balls; mean gap of ball-solid pairs apart

    void Add(const b2World& world) {
        int apart = 0;
        double gap = 0;
        for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
            const b2Fixture* a = c->GetFixtureA();
            const b2Fixture* b = c->GetFixtureB();
            const bool dynA = a->GetBody()->GetType() == b2_dynamicBody, dynB = b->GetBody()->GetType() == b2_dynamicBody;
            if (dynA && dynB) {
                (c->IsTouching() ? ballBallTouching : ballBallApart) += 1;
            } else if (dynA != dynB) {
                const b2Fixture* other = dynA ? b : a;
                if (other->IsSensor()) {
                    ballSensor += 1;
                } else if (c->IsTouching()) {
                    ballSolidTouching += 1;
                } else {
                    ballSolidApart += 1;
                    b2DistanceInput in;
                    in.proxyB.Set(b->GetShape(), c->GetChildIndexB());
                    in.proxyA.Set(a->GetShape(), c->GetChildIndexA());
                    in.transformA = a->GetBody()->GetTransform();
                    in.transformB = b->GetBody()->GetTransform();
                    in.useRadii = true;
                    b2SimplexCache cache;
                    cache.count = 0;
                    b2DistanceOutput out;
                    b2Distance(&out, &cache, &in);
                    gap += out.distance;
                    ++apart;
                }
            } else {
                other += 1;
            }
        }
        if (apart) apartGap += gap / apart;
        int awake = 0;
        double v = 0;
        for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
            if (body->GetType() != b2_dynamicBody || !body->IsAwake()) continue;
            v += body->GetLinearVelocity().Length();
            ++awake;
        }
        if (awake) speed += v / awake;
    }
};

}  // namespace benchboard

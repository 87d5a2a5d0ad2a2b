// The sweep after each step, on a bare Box2D world stepped with its own pass switched off.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/physics/ContinuousCollision2D.h"

namespace {

using engine::ContinuousCollision2D;

class SweepTest : public ::testing::Test {
protected:
    SweepTest() : world({0.0f, 0.0f}), sweeps(world) {}

    b2Body* StaticBox(b2Vec2 at, float halfW, float halfH) {
        b2BodyDef def;
        def.position = at;
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(halfW, halfH);
        b->CreateFixture(&box, 0.0f);
        return b;
    }
    b2Body* Ball(b2Vec2 at, b2Vec2 velocity, float radius = 0.15f) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = at;
        def.linearVelocity = velocity;
        b2Body* b = world.CreateBody(&def);
        b2CircleShape c;
        c.m_radius = radius;
        b->CreateFixture(&c, 1.0f);
        return b;
    }
    /// One step of the world with the sweep around it; how many bodies were put back.
    int Step() {
        sweeps.BeginStep();
        world.Step(kDt, 8, 3);
        return sweeps.EndStep(kDt);
    }

    static constexpr float kDt = 1.0f / 50.0f;
    b2World world;
    ContinuousCollision2D sweeps;
};

TEST_F(SweepTest, ABallThatWouldJumpAThinWallIsPutBackAtItsFace) {
    StaticBox({0, 0}, 0.02f, 2.0f);
    b2Body* ball = Ball({-1.0f, 0.0f}, {100.0f, 0.0f});  // 2 units in one step
    EXPECT_EQ(Step(), 1);
    EXPECT_FALSE(world.GetContinuousPhysics()) << "Box2D's own pass stays off";
    // At the face, within the contact skin, still heading for it.
    EXPECT_NEAR(ball->GetPosition().x, -0.02f - 0.15f, 0.02f);
    EXPECT_FLOAT_EQ(ball->GetPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(ball->GetLinearVelocity().x, 100.0f);
    Step();  // the contact is made and stops it
    EXPECT_LT(ball->GetPosition().x, 0.0f);
    EXPECT_LE(ball->GetLinearVelocity().x, 0.0f);
}

TEST_F(SweepTest, ABallWithNothingInItsWayIsLeftWhereTheStepPutIt) {
    StaticBox({0, 0}, 0.02f, 2.0f);
    b2Body* fast = Ball({-1.0f, 0.0f}, {0.0f, 100.0f});
    b2Body* slow = Ball({-0.25f, 0.0f}, {3.0f, 0.0f});  // heads for the wall, 0.06 a step
    EXPECT_EQ(Step(), 0);
    EXPECT_NEAR(fast->GetPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(slow->GetPosition().x, -0.19f, 1e-4f);
}

TEST_F(SweepTest, AWallTheBallAlreadyTouchedIsLeftToTheSolver) {
    // A ball resting on a floor, then carried along it and pressed into it in one go: the pair
    // touched when the step began, so the step's own contact handles it.
    StaticBox({0, -0.5f}, 10.0f, 0.5f);
    b2Body* ball = Ball({0.0f, 0.14f}, {0.0f, 0.0f});
    world.Step(kDt, 8, 3);
    ASSERT_NE(ball->GetContactList(), nullptr);
    ASSERT_TRUE(ball->GetContactList()->contact->IsTouching());
    sweeps.BeginStep();
    const b2Vec2 to = ball->GetPosition() + b2Vec2(0.3f, -0.04f);
    ball->SetTransform(to, ball->GetAngle());
    EXPECT_EQ(sweeps.EndStep(kDt), 0);
    EXPECT_FLOAT_EQ(ball->GetPosition().x, to.x);
}

TEST_F(SweepTest, WhileABulletIsAwakeBox2DSweepsTheStepItself) {
    StaticBox({0, 0}, 0.02f, 2.0f);
    b2Body* ball = Ball({-1.0f, 0.0f}, {100.0f, 0.0f});
    ball->SetBullet(true);
    EXPECT_EQ(Step(), 0);
    EXPECT_TRUE(world.GetContinuousPhysics());
    EXPECT_TRUE(sweeps.box2dPass());
    EXPECT_LT(ball->GetPosition().x, 0.0f) << "stopped by Box2D's pass";
}

// Only shapes near the swept path get the exact sweep; the rest are passed over by their
// boxes. A pin is struck exactly when the path comes within the two radii of its centre,
// straight or slanting (where the path's box is widest around it), fixed or held in place.
struct PinCase {
    const char* name;
    b2Vec2 from;
    b2Vec2 velocity;
    b2Vec2 pin;
    b2BodyType pinType;
    bool struck;
};

class SweepPinTest : public SweepTest, public ::testing::WithParamInterface<PinCase> {};

TEST_P(SweepPinTest, AFastBallIsPutBackExactlyWhenItsPathMeetsAPin) {
    const PinCase& c = GetParam();
    b2BodyDef def;
    def.type = c.pinType;
    def.position = c.pin;
    b2CircleShape circle;
    circle.m_radius = 0.12f;
    world.CreateBody(&def)->CreateFixture(&circle, 0.0f);
    b2Body* ball = Ball(c.from, c.velocity);  // radius 0.15: struck within 0.27 of the pin
    EXPECT_EQ(Step(), c.struck ? 1 : 0) << c.name;
    const float gap = (ball->GetPosition() - c.pin).Length() - 0.27f;
    if (c.struck) {
        EXPECT_NEAR(gap, 0.0f, 0.02f) << c.name << ": put back at the pin";
    } else {
        EXPECT_GT(gap, 0.1f) << c.name << ": went on";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pins, SweepPinTest,
    ::testing::Values(PinCase{"head on", {-1, 0}, {100, 0}, {0, 0}, b2_staticBody, true},
                      PinCase{"grazing inside", {-1, 0.25f}, {100, 0}, {0, 0}, b2_staticBody, true},
                      PinCase{"grazing outside", {-1, 0.29f}, {100, 0}, {0, 0}, b2_staticBody, false},
                      PinCase{"slanting, 0.21 off", {-1, -1}, {100, 100}, {0, 0.3f}, b2_staticBody, true},
                      PinCase{"slanting, 0.32 off", {-1, -1}, {100, 100}, {0, 0.45f}, b2_staticBody, false},
                      PinCase{"held pin, head on", {-1, 0}, {100, 0}, {0, 0}, b2_kinematicBody, true},
                      PinCase{"held pin, grazing outside", {-1, 0.29f}, {100, 0}, {0, 0}, b2_kinematicBody, false}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

}  // namespace

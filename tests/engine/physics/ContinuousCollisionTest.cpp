// The sweep after each step, on a bare Box2D world: the step's motion is stood in for by moving
// the body between BeginStep and EndStep, so each case sets exactly where a body starts and ends.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/physics/ContinuousCollision2D.h"

namespace {

using engine::ContinuousCollision2D;

class SweepTest : public ::testing::Test {
protected:
    SweepTest() : world({0.0f, -10.0f}), sweeps(world, filter) {}

    b2Body* StaticBox(b2Vec2 at, float halfW, float halfH) {
        b2BodyDef def;
        def.position = at;
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(halfW, halfH);
        b->CreateFixture(&box, 0.0f);
        return b;
    }
    b2Body* Ball(b2Vec2 at, float radius = 0.15f) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = at;
        b2Body* b = world.CreateBody(&def);
        b2CircleShape c;
        c.m_radius = radius;
        b->CreateFixture(&c, 1.0f);
        return b;
    }
    /// One "step" in which `ball` goes to `to`.
    int StepTo(b2Body* ball, b2Vec2 to) {
        sweeps.BeginStep();
        ball->SetTransform(to, ball->GetAngle());
        return sweeps.EndStep(1.0f / 50.0f);
    }

    b2World world;
    b2ContactFilter filter;
    ContinuousCollision2D sweeps;
};

TEST_F(SweepTest, ABallThatJumpedAThinWallIsPutBackAtItsFace) {
    StaticBox({0, 0}, 0.02f, 2.0f);
    b2Body* ball = Ball({-1.0f, 0.0f});
    EXPECT_EQ(StepTo(ball, {1.0f, 0.0f}), 1);
    EXPECT_FALSE(world.GetContinuousPhysics()) << "Box2D's own pass stays off";
    // At the face, within the contact skin.
    EXPECT_NEAR(ball->GetPosition().x, -0.02f - 0.15f, 0.02f);
    EXPECT_FLOAT_EQ(ball->GetPosition().y, 0.0f);
}

TEST_F(SweepTest, ABallThatStaysClearOrMovesLittleIsLeftWhereTheStepPutIt) {
    StaticBox({0, 0}, 0.02f, 2.0f);
    b2Body* ball = Ball({-1.0f, 0.0f});
    EXPECT_EQ(StepTo(ball, {-1.0f, 1.5f}), 0) << "fast, but nothing in its way";
    EXPECT_EQ(StepTo(ball, {-1.0f, 1.56f}), 0) << "less than half its radius";
    EXPECT_FLOAT_EQ(ball->GetPosition().y, 1.56f);
}

TEST_F(SweepTest, AWallTheBallAlreadyTouchedIsLeftToTheSolver) {
    StaticBox({0, -0.5f}, 10.0f, 0.5f);
    b2Body* ball = Ball({0.0f, 0.14f});
    world.Step(1.0f / 50.0f, 8, 3);  // the contact with the floor is made and touching
    ASSERT_NE(ball->GetContactList(), nullptr);
    ASSERT_TRUE(ball->GetContactList()->contact->IsTouching());
    const b2Vec2 to = ball->GetPosition() + b2Vec2(0.3f, -0.04f);  // runs along it, pressed in
    EXPECT_EQ(StepTo(ball, to), 0);
    EXPECT_FLOAT_EQ(ball->GetPosition().x, to.x);
}

TEST_F(SweepTest, WhileABulletIsAwakeBox2DSweepsTheStepItself) {
    StaticBox({0, 0}, 0.02f, 2.0f);
    b2Body* ball = Ball({-1.0f, 0.0f});
    ball->SetBullet(true);
    EXPECT_EQ(StepTo(ball, {1.0f, 0.0f}), 0);
    EXPECT_TRUE(world.GetContinuousPhysics());
    EXPECT_TRUE(sweeps.box2dPass());
}

}  // namespace

// Bodies under the fixed step: falling, bouncing, following transforms, switching type, scale,
// activation, destruction, determinism and continuous collision.
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <cstring>

#include "engine/physics/DistanceJoint2D.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physicstest {
namespace {

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, BallFallsAndBouncesOffAPin) {
    GameObject* pin = Pin({0.0f, 0.0f});
    pin->GetComponent<CircleCollider2D>()->SetBounciness(0.6f);
    auto* pinLog = pin->AddComponent<ContactLog>();
    // Slightly off the pin's centre line, so the bounce is not perfectly upright.
    GameObject* ball = Ball({0.03f, 2.0f});
    ball->GetComponent<CircleCollider2D>()->SetBounciness(0.6f);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    auto* log = ball->AddComponent<ContactLog>();

    float minDistance = 1e9f;
    float lowestY = 2.0f;
    bool bouncedUp = false;
    // The fall to the pin takes about 0.6 s, or 30 steps, so 60 leave room for the bounce. The
    // loop ends with the first one, which is why exactly one enter is expected below.
    for (int i = 0; i < 60 && !bouncedUp; ++i) {
        Steps(1);
        const Vector3 p = ball->transform()->position();
        // Compared exactly: the transform must receive the body's position itself, with nothing
        // lost on the way.
        EXPECT_EQ(p.x, rb->position().x);  // the body moves its transform
        EXPECT_EQ(p.y, rb->position().y);
        lowestY = std::min(lowestY, p.y);
        minDistance = std::min(minDistance, Vector2::Distance(p, Vector2{0, 0}));
        // Upward speed counts only after a contact was reported, so the rise must come from the
        // pin.
        if (!log->collisionEnters.empty() && rb->velocity().y > 0.5f) bouncedUp = true;
    }
    EXPECT_TRUE(bouncedUp) << "the ball should come back up after hitting the pin";
    EXPECT_LT(lowestY, 0.5f);
    EXPECT_GT(lowestY, 0.0f) << "it hits the top of the pin";
    // The centres are 0.12 + 0.15 = 0.27 apart when the circles touch; 0.02 is allowed for the
    // solver's overlap.
    EXPECT_GT(minDistance, 0.27f - 0.02f) << "it must not sink into the pin";
    ASSERT_EQ(log->collisionEnters.size(), 1u);
    EXPECT_EQ(log->collisionEnters[0].collider, pin->GetComponent<CircleCollider2D>());
    ASSERT_EQ(pinLog->collisionEnters.size(), 1u);
    // Each side is told about the other one: the ball's log names the pin's collider, the pin's
    // log names the ball.
    EXPECT_EQ(pinLog->collisionEnters[0].gameObject, ball);
}

TEST_F(RigidbodyTest, StaticAndKinematicBodiesFollowTheirTransforms) {
    GameObject* board = Make("Board", {0, 0});
    GameObject* pin = Pin({1.0f, 0.0f});
    pin->transform()->SetParent(board->transform());
    GameObject* mover = Make("Mover", {0, 3});
    auto* krb = mover->AddComponent<Rigidbody2D>();
    krb->SetBodyType(RigidbodyType2D::Kinematic);
    mover->AddComponent<BoxCollider2D>();
    Steps(1);
    // Makes sure the pin is found at its first place, so that its absence there after the move
    // means something.
    ASSERT_NE(Physics2D::OverlapPoint({1.0f, 0.0f}), nullptr);

    board->transform()->SetPosition({0.0f, -2.0f});  // a parent move carries the static pin
    mover->transform()->SetPosition({4.0f, 3.0f});   // a tween-like move of a kinematic body
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({1.0f, 0.0f}), nullptr);
    // The board moved down by 2, so its child pin goes from (1, 0) to (1, -2).
    EXPECT_EQ(Physics2D::OverlapPoint({1.0f, -2.0f}), pin->GetComponent<CircleCollider2D>());
    EXPECT_EQ(krb->position(), (Vector2{4.0f, 3.0f}));
    EXPECT_EQ(Physics2D::OverlapPoint({4.0f, 3.0f}), mover->GetComponent<BoxCollider2D>());
    // The step must take the transform as the source here. Writing the body's old position back
    // would undo the move.
    EXPECT_EQ(mover->transform()->position(), (Vector3{4.0f, 3.0f, 0.0f}));
}

TEST_F(RigidbodyTest, SwitchingToKinematicAndBackKeepsThePositionAndMass) {
    GameObject* ball = Ball({0.0f, 5.0f});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    rb->SetMass(2.0f);
    Steps(10);
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    // The ball was falling, and a kinematic body keeps moving at its velocity, so the speed has to
    // be cleared for it to stay put.
    rb->SetVelocity({0, 0});
    const Vector2 held = rb->position();
    // Checked before the next step: changing the type must not leave the transform behind the
    // body.
    EXPECT_EQ(Vector2(ball->transform()->position()), held);
    Steps(20);
    EXPECT_EQ(rb->position(), held);
    EXPECT_EQ(Vector2(ball->transform()->position()), held);
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    EXPECT_EQ(rb->position(), held);
    // Box2D recomputes a body's mass data when its type changes, so the set mass has to be kept
    // and applied again.
    EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
    Steps(5);
    EXPECT_LT(rb->position().y, held.y) << "dynamic again, it falls";
}

TEST_F(RigidbodyTest, AGrownBallHasALargerColliderAndKeepsItsMass) {
    GameObject* ball = Ball({0.0f, 0.0f}, 0.15f);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    // Without gravity the ball stays at the origin, where the casts along y = 0 expect it.
    rb->SetGravityScale(0.0f);
    rb->SetMass(1.5f);
    Steps(1);
    RaycastHit2D hit = Physics2D::Linecast({1.0f, 0.0f}, {0.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 0.15f, 1e-5f);

    ball->transform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    Steps(1);
    hit = Physics2D::Linecast({1.0f, 0.0f}, {0.0f, 0.0f});
    ASSERT_TRUE(hit);
    // The radius in the world is the authored one times the scale: 0.15 * 2 = 0.30.
    EXPECT_NEAR(hit.point.x, 0.30f, 1e-5f);
    // Twice the scale gives four times the area, but a set mass does not depend on area.
    EXPECT_FLOAT_EQ(rb->mass(), 1.5f);
    EXPECT_FLOAT_EQ(ball->GetComponent<CircleCollider2D>()->radius(), 0.15f) << "the authored radius stays";

    ball->transform()->SetLocalScale({0.0f, 0.0f, 0.0f});  // sunk to nothing: out of the world, no error
    Steps(1);
    EXPECT_FALSE(Physics2D::Linecast({1.0f, 0.0f}, {0.0f, 0.0f}));
    // The shape can come back because the authored radius was kept. Had the scale been worked into
    // the radius, zero would have wiped it out.
    ball->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    Steps(1);
    EXPECT_TRUE(Physics2D::Linecast({1.0f, 0.0f}, {0.0f, 0.0f}));
    EXPECT_TRUE(errors.empty());
}

// A shape made smaller in place must not keep its old broad-phase box: a static pin never moves,
// so every ball passing within the old box would pair with it for good (Box2D keeps such a
// contact, and updates it every step, while the two boxes overlap).
TEST_F(RigidbodyTest, AShapeMadeSmallerPairsOnlyWithWhatItsNewBoundsReach) {
    struct Case {
        const char* what;
        bool shrinkPin;  // else the ball shrinks
    };
    for (const Case& c : {Case{"a pin given its radius after it was made", true}, Case{"a ball scaled down at rest", false}}) {
        SCOPED_TRACE(c.what);
        // Made by hand and not with Pin, because the collider must enter the world at its default
        // radius before it is made smaller.
        GameObject* pin = Make("Pin", {0.0f, 0.0f});
        auto* circle = pin->AddComponent<CircleCollider2D>();  // default radius 0.5
        // The ball's left side is at 0.9 - 0.35 = 0.55 and the pin's right side at 0.5. The shapes
        // do not touch; they pair only because the broad phase widens its boxes.
        GameObject* ball = Ball({0.9f, 0.0f}, 0.35f);
        ball->GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);
        Steps(1);
        // Box2D counts a contact for every pair of overlapping boxes, touching or not.
        ASSERT_EQ(world->box2d().GetContactCount(), 1) << "the boxes overlap at first";
        if (c.shrinkPin) {
            // The pin now ends at 0.12, which leaves a gap of 0.43 to the ball.
            circle->SetRadius(0.12f);
        } else {
            // The ball's radius becomes 0.35 * 0.3 = 0.105, so its left side is at 0.795 and the
            // gap to the pin is 0.295.
            ball->transform()->SetLocalScale({0.3f, 0.3f, 1.0f});
        }
        Steps(2);
        EXPECT_EQ(world->box2d().GetContactCount(), 0) << "the gap is now wider than both boxes' margins";
        // Both objects are removed at once, since anything left over would add to the next case's
        // contact count.
        DestroyImmediate(pin);
        DestroyImmediate(ball);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(RigidbodyTest, DeactivatingAnObjectTakesItsBodyOutAndStopsIt) {
    GameObject* ball = Ball({0.0f, 0.0f});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    Steps(5);
    // The ball must be moving here, or the zero velocity checked after reactivation would prove
    // nothing.
    ASSERT_LT(rb->velocity().y, 0.0f);
    const Vector2 at = rb->position();
    ball->SetActive(false);
    Steps(5);
    EXPECT_EQ(Physics2D::OverlapPoint(at), nullptr);
    EXPECT_EQ(rb->position(), at) << "an inactive body does not move";
    ball->transform()->SetPosition({3.0f, 3.0f});  // moved while out, as a pool does
    ball->SetActive(true);
    // Coming back from inactive clears the speed, so a reused object does not go on with its
    // earlier fall.
    EXPECT_EQ(rb->velocity(), (Vector2{0, 0}));
    Steps(1);
    // One step from rest moves the ball by only a few thousandths, so this point lies well inside
    // its radius of 0.15.
    EXPECT_EQ(Physics2D::OverlapPoint({3.0f, 3.0f - 0.5f * 9.81f * 0.0004f}), ball->GetComponent<CircleCollider2D>());
    EXPECT_LT(rb->position().y, 3.0f);
}

TEST_F(RigidbodyTest, SimulatedOffHoldsTheBodyAndKeepsItsVelocity) {
    GameObject* ball = Ball({0.0f, 0.0f});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    Steps(5);
    const Vector2 v = rb->velocity();
    const Vector2 at = rb->position();
    // Unlike deactivating the object, this keeps the speed. The velocity is compared right after
    // switching back on, before gravity can add to it.
    rb->SetSimulated(false);
    Steps(5);
    EXPECT_EQ(rb->position(), at);
    // While not simulated the ball is also hidden from queries, not merely held still.
    EXPECT_EQ(Physics2D::OverlapPoint(at), nullptr);
    rb->SetSimulated(true);
    EXPECT_EQ(rb->velocity(), v);
    Steps(1);
    EXPECT_LT(rb->position().y, at.y);
}

TEST_F(RigidbodyTest, DestroyingObjectsRemovesTheirBodies) {
    GameObject* a = Ball({0, 0});
    GameObject* b = Ball({1, 0});
    Pin({2, 0});
    Steps(1);
    // Two balls and the pin: a lone collider has a static body of its own, which counts too.
    EXPECT_EQ(world->bodyCount(), 3);
    Destroy(a);
    // The count is read only after a step, which gives the destruction time to take effect.
    Steps(1);
    EXPECT_EQ(world->bodyCount(), 2);
    b->GetComponent<Rigidbody2D>()->box2dBody();
    Destroy(b->GetComponent<Rigidbody2D>());  // only the body goes: its collider stands alone
    Steps(1);
    // The count stays at 2 because the collider left behind gets a static body in place of the
    // dynamic one.
    EXPECT_EQ(world->bodyCount(), 2);
    auto* col = b->GetComponent<CircleCollider2D>();
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    // The shape must sit on the new body once: not lost with the old body, and not added twice.
    EXPECT_EQ(col->shapeCount(), 1);
    const Vector2 at = b->transform()->position();
    Steps(10);
    EXPECT_EQ(Vector2(b->transform()->position()), at) << "a lone collider is static";
    EXPECT_EQ(Physics2D::OverlapPoint(at), col);
}

TEST_F(RigidbodyTest, TransformsFollowTheirBodiesAfterTheBodyListChanges) {
    // The write-back after the step skips disabled and static bodies by flags kept beside the
    // body list; they must follow every change of a body and every reshuffle of the list.
    GameObject* gone = Ball({-2.0f, 0.0f}, 0.15f, "Gone");
    GameObject* paused = Ball({0.0f, 0.0f}, 0.15f, "Paused");
    GameObject* fixed = Ball({2.0f, 0.0f}, 0.15f, "Fixed");
    // The bodies are made in this order, so removing the first one later disturbs the order of
    // those behind it.
    GameObject* last = Ball({4.0f, 0.0f}, 0.15f, "Last");
    // A joint that reaches a body on an inactive object has that body made, disabled.
    GameObject* late = GameObject::Create("Late");
    late->transform()->SetPosition({6.0f, 0.0f});
    late->SetActive(false);
    late->AddComponent<Rigidbody2D>();
    late->AddComponent<CircleCollider2D>()->SetRadius(0.15f);
    GameObject* holder = Ball({7.0f, 0.0f}, 0.15f, "Holder");
    // Late is inactive, but the joint needs a body at both ends, so this link brings Late's body
    // into being.
    holder->AddComponent<DistanceJoint2D>()->SetConnectedBody(late->GetComponent<Rigidbody2D>());
    Steps(1);
    // One ball is switched off and another made static, so the list holds bodies of different
    // kinds when its order changes.
    gone->SetActive(false);
    fixed->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    Steps(1);
    Destroy(gone);  // the last body takes its place in the list
    paused->SetActive(false);
    Steps(3);
    // Everything that was held becomes movable again. A flag that had stayed with the wrong list
    // entry would now keep some transform from being updated.
    paused->SetActive(true);
    late->SetActive(true);
    fixed->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Dynamic);
    Steps(5);
    // Gone is left out because it was destroyed.
    for (GameObject* go : {paused, fixed, last, late, holder}) {
        const Rigidbody2D* rb = go->GetComponent<Rigidbody2D>();
        EXPECT_LT(rb->position().y, -0.001f) << go->name << " falls";
        // The fall shows that the body moves, the equality that its transform was written. A
        // wrongly skipped body would pass the first check and fail this one.
        EXPECT_EQ(Vector2(go->transform()->position()), rb->position()) << go->name;
    }
}

TEST_F(RigidbodyTest, ACollidersOnAChildMovesWithTheParentBody) {
    GameObject* parent = Make("Carrier", {0, 0});
    auto* rb = parent->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0.0f);
    GameObject* child = Pin({1.0f, 0.0f}, 0.2f, "Arm");
    child->transform()->SetParent(parent->transform());
    Steps(1);
    auto* col = child->GetComponent<CircleCollider2D>();
    // The child has no body of its own, so its collider joins the nearest one above it, the
    // parent's.
    EXPECT_EQ(col->attachedRigidbody(), rb);
    EXPECT_EQ(rb->attachedColliderCount(), 1);
    rb->SetVelocity({0.0f, 5.0f});
    Steps(10);
    // 5 units per second for 10 steps of 0.02 s is 1 unit, and the child is carried along by the
    // same amount.
    EXPECT_NEAR(child->transform()->position().y, 1.0f, 1e-4f);
    EXPECT_EQ(Physics2D::OverlapPoint({1.0f, 1.0f}), col);
}

TEST_F(RigidbodyTest, MassComesFromTheSetValueOrFromDensityAndArea) {
    GameObject* a = Make("A", {0, 0});
    auto* ra = a->AddComponent<Rigidbody2D>();
    a->AddComponent<BoxCollider2D>()->SetDensity(2.0f);
    EXPECT_FLOAT_EQ(ra->mass(), 1.0f) << "the default set mass";
    ra->SetUseAutoMass(true);
    // Density 2 times the default box's area of 1.
    EXPECT_FLOAT_EQ(ra->mass(), 2.0f);
    a->GetComponent<BoxCollider2D>()->SetSize({2.0f, 1.0f});
    // The new size gives 2 * (2 * 1) = 4. No step is run, so the mass must follow the size at
    // once.
    EXPECT_FLOAT_EQ(ra->mass(), 4.0f);
    ra->SetMass(7.0f);
    // Setting a mass turns the automatic one off; otherwise the next change of a collider would
    // replace the 7.
    EXPECT_FALSE(ra->useAutoMass());
    EXPECT_FLOAT_EQ(ra->mass(), 7.0f);
}

TEST_F(RigidbodyTest, ForcesAndImpulsesChangeTheVelocity) {
    GameObject* go = Ball({0, 0});
    auto* rb = go->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0.0f);
    rb->SetMass(2.0f);
    rb->AddForce({1.0f, 0.0f}, ForceMode2D::Impulse);
    // An impulse acts at once, divided by the mass: 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(rb->velocity().x, 0.5f);
    rb->AddForce({10.0f, 0.0f}, ForceMode2D::Force);
    Steps(1);
    // A force acts over the step: 10 / 2 * 0.02 adds 0.1, for 0.6 in all.
    EXPECT_NEAR(rb->velocity().x, 0.5f + 10.0f / 2.0f * 0.02f, 1e-5f);

    // Before the body exists (the object is inactive at creation) the impulse waits for it.
    GameObject* late = GameObject::Create("Late");
    late->SetActive(false);
    auto* lrb = late->AddComponent<Rigidbody2D>();
    late->AddComponent<CircleCollider2D>();
    lrb->SetGravityScale(0.0f);
    lrb->AddForce({0.0f, 3.0f}, ForceMode2D::Impulse);
    late->SetActive(true);
    // The mass is the default 1, so an impulse of 3 gives a speed of 3, visible on activation
    // without a step.
    EXPECT_FLOAT_EQ(lrb->velocity().y, 3.0f);
}

TEST_F(RigidbodyTest, ABodyAtRestFallsAsleepAndWakesUp) {
    // The floor's top is at y = 0, so the ball, with radius 0.15, starts only 0.01 above it and
    // soon comes to rest.
    Box({0, -0.5f}, {10, 1});
    GameObject* ball = Ball({0, 0.16f});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    // 150 steps are 3 s, well past the half second of rest after which Box2D lets a body sleep.
    Steps(150);
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    rb->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
    // The same wait as before, so the only thing that can keep the ball awake is the sleep mode.
    Steps(150);
    EXPECT_FALSE(rb->IsSleeping());
}

enum class WallKind { StaticBox, StaticEdge, KinematicBox, DynamicBox };

// One wall with one detection mode; passes tells whether the ball is expected to end up beyond the
// wall.
struct TunnelCase {
    const char* name;
    WallKind wall;
    CollisionDetectionMode2D mode;
    bool passes;
};

class ContinuousCollisionTest : public PhysicsFixture, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(ContinuousCollisionTest, AFastBallDoesNotPassThroughAThinWallUnlessOnlySweptAgainstFixedOnes) {
    const TunnelCase& c = GetParam();
    // Without gravity the ball flies straight along y = 0 into the middle of the wall.
    Physics2D::SetGravity({0, 0});
    GameObject* wall = nullptr;
    if (c.wall == WallKind::StaticEdge) {
        wall = Make("Wall", {0, 0});
        // An edge has no thickness at all, so no step could end inside it.
        const Vector2 pts[] = {{0, -1.5f}, {0, 1.5f}};
        wall->AddComponent<EdgeCollider2D>()->SetPoints(pts);
    } else {
        wall = Box({0, 0}, {0.04f, 3.0f});
    }
    // Much heavier than the ball, so a hit hardly moves the plank and a stopped ball stays on its
    // own side of x = 0.
    if (c.wall == WallKind::DynamicBox) wall->AddComponent<Rigidbody2D>()->SetMass(50.0f);
    if (c.wall == WallKind::KinematicBox) wall->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    GameObject* ball = Ball({-1.0f, 0.0f});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    rb->SetCollisionDetectionMode(c.mode);
    // The first step would take the ball from x = -1 to 0.8. It touches the wall at neither end,
    // so only a sweep along the path can find it.
    rb->SetVelocity({90.0f, 0.0f});  // 1.8 units per step, far more than the wall is thick
    Steps(3);
    EXPECT_EQ(rb->position().x > 0.0f, c.passes) << c.name << " ended at x = " << rb->position().x;
    // The ball's radius 0.15 and half the wall's thickness 0.02 put the centre at -0.17 on
    // contact; 0.03 is slack.
    if (!c.passes) {
        // Stopped at the wall's face, not short of it.
        EXPECT_GT(rb->position().x, -0.15f - 0.02f - 0.03f) << c.name;
    }
}

// Box2D sweeps a dynamic body against static and kinematic ones even in discrete mode, so those
// walls hold. Against another dynamic body it sweeps only when asked, so the discrete ball gets
// through the plank.
INSTANTIATE_TEST_SUITE_P(
    Walls, ContinuousCollisionTest,
    ::testing::Values(TunnelCase{"static wall, discrete", WallKind::StaticBox, CollisionDetectionMode2D::Discrete, false},
                      TunnelCase{"static edge, discrete", WallKind::StaticEdge, CollisionDetectionMode2D::Discrete, false},
                      TunnelCase{"kinematic plank, discrete", WallKind::KinematicBox, CollisionDetectionMode2D::Discrete,
                                 false},
                      TunnelCase{"moving plank, discrete", WallKind::DynamicBox, CollisionDetectionMode2D::Discrete, true},
                      TunnelCase{"moving plank, continuous", WallKind::DynamicBox, CollisionDetectionMode2D::Continuous,
                                 false}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in a case name, so "static wall,
        // discrete" becomes "static_wall__discrete".
        std::string n = info.param.name;
        for (char& ch : n) {
            // isalnum is undefined for negative values, which a plain char can hold, hence the
            // cast.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

TEST_F(RigidbodyTest, AFastBallRollingOnAFloorKeepsMoving) {
    // The sweep leaves alone a wall the ball already touches: a ball running along a floor
    // must not be held back at every step.
    Box({0, -0.5f}, {60, 1});
    GameObject* ball = Ball({0, 0.15f});
    auto* rb = ball->GetComponent<Rigidbody2D>();
    // Lets the ball settle, so that it already touches the floor when it gets its speed.
    Steps(5);
    rb->SetVelocity({20.0f, 0.0f});  // 0.4 units per step, more than the ball's radius
    // Unhindered, 10 steps would cover 4 units. A disc that goes from sliding to rolling keeps two
    // thirds of its speed, about 2.7 units, so the limit of 2 leaves room.
    Steps(10);
    // Friction turns some of the speed into spin; a ball held back would have gone nowhere.
    EXPECT_GT(rb->position().x, 2.0f);
    EXPECT_NEAR(rb->position().y, 0.15f, 0.02f) << "still on the floor";
}

// Pours balls through a field of pins in a fresh engine and returns where they end up.
std::vector<float> PourAndRecord() {
    // The engine is local, so both runs start from nothing and the bodies are gone on return. The
    // results are therefore copied out as plain numbers.
    Engine engine;
    SceneManager::CreateScene("Pour");
    Physics2D::Install(engine);
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 6; ++col) {
            GameObject* p = GameObject::Create("Pin");
            // Odd rows are shifted by half a column, so a ball that falls through one row meets a
            // pin in the next.
            p->transform()->SetPosition({-2.5f + col + (row % 2) * 0.5f, 1.0f + row * 0.8f});
            p->AddComponent<CircleCollider2D>()->SetRadius(0.12f);
        }
    }
    GameObject* floor = GameObject::Create("Floor");
    auto* edge = floor->AddComponent<EdgeCollider2D>();
    // An open trough: two walls up to y = 8 and a floor at y = 0 that keep the balls together.
    const Vector2 pts[] = {{-4, 8}, {-4, 0}, {4, 0}, {4, 8}};
    edge->SetPoints(pts);
    std::vector<Rigidbody2D*> balls;
    for (int i = 0; i < 40; ++i) {
        GameObject* b = GameObject::Create("Ball");
        // Balls five apart start at the same height, 0.25 apart, which is less than their diameter
        // of 0.3. They overlap and push each other away, so the run depends heavily on the order
        // in which contacts are solved.
        b->transform()->SetPosition({-1.0f + 0.05f * i, 7.0f + 0.3f * (i % 5)});
        balls.push_back(b->AddComponent<Rigidbody2D>());
        b->AddComponent<CircleCollider2D>()->SetRadius(0.15f);
    }
    engine.RunFrames(250, Time::fixedDeltaTime);
    std::vector<float> out;
    for (Rigidbody2D* rb : balls) {
        // Three floats for each ball, x, y and rotation, in the order the balls were made. The
        // caller relies on this layout.
        out.push_back(rb->position().x);
        out.push_back(rb->position().y);
        out.push_back(rb->rotation());
    }
    return out;
}

TEST(RigidbodyDeterminismTest, TwoRunsWithTheSameInputsGiveBitIdenticalPositions) {
    // Not a fixture test, because each run brings its own engine, so the echo is switched off and
    // on by hand.
    Debug::SetEchoToStderr(false);
    const std::vector<float> first = PourAndRecord();
    const std::vector<float> second = PourAndRecord();
    Debug::SetEchoToStderr(true);
    // Must hold before the memory is compared, since the length of the first list is used for
    // both.
    ASSERT_EQ(first.size(), second.size());
    // Compares the bytes, which is stricter than comparing the values: 0.0 and -0.0 would count as
    // different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The run did something: the balls fell and spread.
    float lowest = 1e9f;
    // Starts at index 1 and goes in steps of 3, so it looks at the y values only.
    for (std::size_t i = 1; i < first.size(); i += 3) lowest = std::min(lowest, first[i]);
    EXPECT_LT(lowest, 1.0f);
}

}  // namespace
}  // namespace physicstest

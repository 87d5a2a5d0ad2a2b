// What game code changes between steps (a transform moved, turned or scaled, a parent moved or
// scaled, a re-parent, a new layer, deactivating and enabling) reaches the bodies before the next
// step, and each run is bit for bit the run in which every body is looked at before every step.
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include <cstring>
#include <functional>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physicstest {
namespace {

// Plays one small scene twice for each entry of a case table and compares the recorded body states
// byte for byte. RunCase builds its own engine and board, applies the case's change before steps 6
// and 7, counted from 0, and appends seven floats per tracked body after each step. The second run
// flips the layer of an unrelated object before each step and serves as the reference. A case's
// own check runs in the first run only, since the comparison ties the second to it. A separate
// test puts two bodies on one object.
constexpr int kHiddenLayer = 3;  // does not collide with layer 0 (the floor's)

struct Board {
    GameObject* floor = nullptr;
    GameObject* ball = nullptr;    // a free ball at the top of the hierarchy
    GameObject* holder = nullptr;  // an object without a body ...
    GameObject* held = nullptr;    // ... holding a ball
    GameObject* mover = nullptr;   // a kinematic box
    // Points at the outer ball, named Carrier; the ball riding on it has no field and is reached
    // as child 0.
    GameObject* rider = nullptr;   // a ball on a child of another ball
    GameObject* other = nullptr;   // nothing of physics: its layer changes make every body be looked at
    // Recorded in this order, with the riding ball last; the carrying-body case relies on that
    // through back().
    std::vector<Rigidbody2D*> bodies;
};

Board Build() {
    Board b;
    b.floor = GameObject::Create("Floor");
    // Centre -0.5 and height 1 put the floor's top at y = 0, so a ball whose centre is below 0 has
    // gone through it.
    b.floor->transform()->SetPosition({0.0f, -0.5f});
    b.floor->AddComponent<BoxCollider2D>()->SetSize({40.0f, 1.0f});
    auto ball = [](const std::string& name, Vector2 at, Transform* parent) {
        GameObject* go = GameObject::Create(name);
        // The position is read in the parent's space: Held at (0, 1) under the holder at (2, 0)
        // starts at world (2, 1).
        if (parent) go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition({at.x, at.y, 0.0f});
        go->AddComponent<Rigidbody2D>();
        go->AddComponent<CircleCollider2D>()->SetRadius(0.15f);
        return go;
    };
    b.ball = ball("Ball", {-2.0f, 1.0f}, nullptr);
    b.holder = GameObject::Create("Holder");
    b.holder->transform()->SetPosition({2.0f, 0.0f});
    b.held = ball("Held", {0.0f, 1.0f}, b.holder->transform());
    b.mover = GameObject::Create("Mover");
    b.mover->transform()->SetPosition({0.0f, 3.0f});
    // Gravity does not act on a kinematic body, so the box stays where its transform puts it and
    // can be checked against exact values.
    b.mover->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    b.mover->AddComponent<BoxCollider2D>()->SetSize({1.0f, 0.2f});
    b.rider = ball("Carrier", {6.0f, 2.0f}, nullptr);
    ball("Rider", {0.4f, 0.0f}, b.rider->transform());
    b.other = GameObject::Create("Other");
    for (GameObject* go : {b.ball, b.held, b.mover, b.rider}) b.bodies.push_back(go->GetComponent<Rigidbody2D>());
    b.bodies.push_back(b.rider->transform()->GetChild(0)->gameObject()->GetComponent<Rigidbody2D>());
    return b;
}

float Radius(Rigidbody2D* rb) {
    // Reports the scaled size for circles only; a polygon's m_radius is Box2D's skin and does not
    // follow the box size. A body without fixtures gives -1, so losing them shows up in the
    // recording too.
    const b2Fixture* f = rb->box2dBody()->GetFixtureList();
    return f ? f->GetShape()->m_radius : -1.0f;
}

// The change is applied in both runs, so it may depend only on the board and the index; other
// state could make the recordings differ for reasons unrelated to following.
struct Case {
    const char* name;
    /// Called between steps 5 and 6 with 0, and between steps 6 and 7 with 1.
    std::function<void(Board&, int)> change;
    /// Checked after the last step.
    std::function<void(Board&)> check;
};

Transform* T(GameObject* go) { return go->transform(); }

const Case kCases[] = {
    {"a body's transform moved",
     [](Board& b, int at) {
         // Falling alters y only, so x is still the assigned value after the remaining steps.
         if (at == 0) T(b.ball)->SetPosition({-1.0f, 2.0f});
     },
     [](Board& b) { EXPECT_FLOAT_EQ(b.ball->GetComponent<Rigidbody2D>()->position().x, -1.0f); }},
    {"a body's transform turned",
     [](Board& b, int at) {
         if (at == 0) T(b.mover)->SetRotation(Quaternion::AngleAxis(30.0f, Vector3::forward()));
     },
     [](Board& b) { EXPECT_NEAR(b.mover->GetComponent<Rigidbody2D>()->rotation(), 30.0f, 1e-3f); }},
    {"a kinematic body's transform moved",
     [](Board& b, int at) {
         if (at == 1) T(b.mover)->SetPosition({1.0f, 4.0f});
     },
     [](Board& b) { EXPECT_EQ(b.mover->GetComponent<Rigidbody2D>()->position(), (Vector2{1.0f, 4.0f})); }},
    {"a parent moved",
     [](Board& b, int at) {
         // Held keeps local x 0, so its world x becomes the holder's 3.
         if (at == 0) T(b.holder)->SetPosition({3.0f, 0.5f});
     },
     [](Board& b) { EXPECT_FLOAT_EQ(b.held->GetComponent<Rigidbody2D>()->position().x, 3.0f); }},
    {"a body scaled",
     [](Board& b, int at) {
         if (at == 0) T(b.ball)->SetLocalScale({2.0f, 2.0f, 1.0f});
     },
     [](Board& b) { EXPECT_FLOAT_EQ(Radius(b.ball->GetComponent<Rigidbody2D>()), 0.3f); }},
    {"a parent scaled",
     [](Board& b, int at) {
         // The ball's own scale stays 1; the expected radius 0.15 * 0.5 = 0.075 comes from the
         // parent alone.
         if (at == 1) T(b.holder)->SetLocalScale({0.5f, 0.5f, 1.0f});
     },
     [](Board& b) { EXPECT_FLOAT_EQ(Radius(b.held->GetComponent<Rigidbody2D>()), 0.075f); }},
    {"a body re-parented",
     [](Board& b, int at) {
         // Passing false keeps the local pose, so local x 0 becomes world x 0 under the mover;
         // keeping the world pose would leave x at 2.
         if (at == 0) T(b.held)->SetParent(T(b.mover), false);  // now 1 above the kinematic box
     },
     [](Board& b) { EXPECT_FLOAT_EQ(b.held->GetComponent<Rigidbody2D>()->position().x, 0.0f); }},
    {"a body moved onto another layer",
     [](Board& b, int at) {
         if (at == 0) b.ball->layer = kHiddenLayer;  // falls through the floor from then on
     },
     [](Board& b) { EXPECT_LT(b.ball->GetComponent<Rigidbody2D>()->position().y, 0.0f); }},
    {"an object deactivated, moved and activated between two steps",
     [](Board& b, int at) {
         if (at != 0) return;
         // No step runs between these three calls, so by the next step the object is active again
         // and only its position differs.
         b.ball->SetActive(false);
         T(b.ball)->SetPosition({-4.0f, 1.0f});
         b.ball->SetActive(true);
     },
     [](Board& b) { EXPECT_FLOAT_EQ(b.ball->GetComponent<Rigidbody2D>()->position().x, -4.0f); }},
    {"an object moved and put onto another layer while inactive",
     [](Board& b, int at) {
         if (at == 0) {
             // Step 6 runs with the ball inactive, yet RunCase still compares its body with its
             // transform, so the move has to arrive before reactivation.
             b.ball->SetActive(false);
             T(b.ball)->SetPosition({-4.0f, 1.0f});
             b.ball->layer = kHiddenLayer;
         } else {
             b.ball->SetActive(true);
         }
     },
     [](Board& b) {
         auto* rb = b.ball->GetComponent<Rigidbody2D>();
         EXPECT_FLOAT_EQ(rb->position().x, -4.0f);
         EXPECT_LT(rb->position().y, 0.0f);
     }},
    {"a body disabled, its parent moved, enabled a step later",
     [](Board& b, int at) {
         auto* rb = b.held->GetComponent<Rigidbody2D>();
         if (at == 0) {
             rb->SetEnabled(false);
             T(b.holder)->SetPosition({-6.0f, 0.0f});
         } else {
             rb->SetEnabled(true);
         }
     },
     [](Board& b) { EXPECT_FLOAT_EQ(b.held->GetComponent<Rigidbody2D>()->position().x, -6.0f); }},
    {"a body made static, moved, and dynamic again a step later",
     [](Board& b, int at) {
         auto* rb = b.ball->GetComponent<Rigidbody2D>();
         if (at == 0) {
             // Step 6 sees a static body at the new place. The later y < 2 check fails if the body
             // stays static, as it would then never leave y = 2.
             rb->SetBodyType(RigidbodyType2D::Static);
             T(b.ball)->SetPosition({-3.0f, 2.0f});
         } else {
             rb->SetBodyType(RigidbodyType2D::Dynamic);
         }
     },
     [](Board& b) {
         auto* rb = b.ball->GetComponent<Rigidbody2D>();
         EXPECT_FLOAT_EQ(rb->position().x, -3.0f);
         EXPECT_LT(rb->position().y, 2.0f) << "it falls again";
     }},
    {"a falling body made kinematic",
     [](Board& b, int at) {
         // Box2D clears the velocity only when a body turns static, so the speed gained in the
         // first six steps carries on without gravity.
         if (at == 0) b.ball->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
     },
     [](Board& b) {
         auto* rb = b.ball->GetComponent<Rigidbody2D>();
         EXPECT_EQ(rb->box2dBody()->GetType(), b2_kinematicBody);
         EXPECT_LT(rb->velocity().y, -0.5f) << "it keeps moving, and its transform with it";
     }},
    {"a carrying body moved",
     [](Board& b, int at) {
         if (at == 0) T(b.rider)->SetPosition({7.0f, 2.5f});
     },
     [](Board& b) {
         // Carrier and rider are both simulated, so the check asks that body and transform agree
         // rather than for a fixed x.
         Rigidbody2D* rider = b.bodies.back();
         EXPECT_FLOAT_EQ(rider->position().x, T(rider->gameObject())->position().x);
     }},
};

/// Builds the board in a fresh engine, runs 30 steps with the case's changes and records every
/// body's Box2D state after each step. With `lookAtAll`, some object's layer changes before every
/// step, so every body is looked at before every step.
std::vector<float> RunCase(const Case& c, bool lookAtAll) {
    // A new engine per call keeps the two runs from sharing any bodies, which the byte comparison
    // depends on.
    Engine engine;
    SceneManager::CreateScene("Follow");
    PhysicsWorld2D& world = Physics2D::Install(engine);
    world.IgnoreLayerCollision(0, kHiddenLayer, true);
    Board b = Build();
    std::vector<float> out;
    for (int step = 0; step < 30; ++step) {
        if (step == 6 || step == 7) c.change(b, step - 6);
        // Alternating between 0 and 1 makes each assignment a real change, and without a collider
        // this object cannot disturb the simulation.
        if (lookAtAll) b.other->layer = b.other->layer == 0 ? 1 : 0;
        engine.RunFrames(1, Time::fixedDeltaTime);
        for (Rigidbody2D* rb : b.bodies) {
            const b2Body* body = rb->box2dBody();
            // Five bodies with seven values over 30 steps give 1050 floats per run.
            out.insert(out.end(), {body->GetPosition().x, body->GetPosition().y, body->GetAngle(),
                                   body->GetLinearVelocity().x, body->GetLinearVelocity().y, Radius(rb),
                                   body->IsEnabled() ? 1.0f : 0.0f});
            // The transform shows the body's pose right after the step.
            const Vector3 p = T(rb->gameObject())->position();
            EXPECT_NEAR(p.x, body->GetPosition().x, 1e-5f) << rb->gameObject()->name << " at step " << step;
            EXPECT_NEAR(p.y, body->GetPosition().y, 1e-5f) << rb->gameObject()->name << " at step " << step;
        }
    }
    if (!lookAtAll) c.check(b);
    return out;
}

TEST(TransformFollowTest, ChangesBetweenStepsReachTheBodiesAsWhenEveryBodyIsLookedAt) {
    Debug::SetEchoToStderr(false);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> followed = RunCase(c, false);
        const std::vector<float> everyBody = RunCase(c, true);
        // Must stop the test on a mismatch, because memcmp reads the first run's length from both
        // buffers.
        ASSERT_EQ(followed.size(), everyBody.size());
        // Comparing bytes allows no tolerance and even tells 0.0 from -0.0.
        EXPECT_EQ(std::memcmp(followed.data(), everyBody.data(), followed.size() * sizeof(float)), 0);
    }
    Debug::SetEchoToStderr(true);
}

TEST(TransformFollowTest, TwoBodiesOnOneObjectBothFollowTheTransform) {
    Debug::SetEchoToStderr(false);
    {
        Engine engine;
        SceneManager::CreateScene("Two");
        Physics2D::Install(engine);
        GameObject* go = GameObject::Create("Two");
        go->transform()->SetPosition({0.0f, 5.0f});
        auto* first = go->AddComponent<Rigidbody2D>();
        auto* second = go->AddComponent<Rigidbody2D>();
        first->SetBodyType(RigidbodyType2D::Kinematic);
        second->SetBodyType(RigidbodyType2D::Kinematic);
        // This step comes before any move, so the loop tests following rather than the initial
        // placement.
        engine.RunFrames(1, Time::fixedDeltaTime);
        for (int i = 1; i <= 3; ++i) {
            go->transform()->SetPosition({static_cast<float>(i), 5.0f});
            engine.RunFrames(1, Time::fixedDeltaTime);
            EXPECT_EQ(first->position(), (Vector2{static_cast<float>(i), 5.0f}));
            EXPECT_EQ(second->position(), (Vector2{static_cast<float>(i), 5.0f}));
        }
        // Either goes without leaving the other deaf.
        Destroy(first);
        // Lets the destruction take effect before the next move, so the second body has to follow
        // on its own.
        engine.RunFrames(1, Time::fixedDeltaTime);
        go->transform()->SetPosition({9.0f, 5.0f});
        engine.RunFrames(1, Time::fixedDeltaTime);
        EXPECT_EQ(second->position(), (Vector2{9.0f, 5.0f}));
    }
    Debug::SetEchoToStderr(true);
}

}  // namespace
}  // namespace physicstest

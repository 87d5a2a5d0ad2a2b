// Trigger and collision callbacks: delivered after the step, once per collider pair, to every
// component of both objects; structural changes made from them wait for the end of delivery.
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physicstest {
namespace {

using CallbackTest = PhysicsFixture;

// Builds small scenes with the fixture, steps them, then checks what the listening components
// wrote down while the callbacks ran. The scenes begin with plain triggers and collisions and go
// on to structural changes made inside a callback, a world-wide observer, listeners with only some
// hooks, and a collider on a child object. Enters are reported when a contact begins, so a
// listener has to be attached before the contact it is meant to hear. The recorded counts add up
// over the whole test, so a later check includes the earlier events.
TEST_F(CallbackTest, ASensorReportsEnterOnceAndExitOnce) {
    GameObject* zone = Box({0, 0}, {2.0f, 0.5f}, /*trigger=*/true, 0, "Zone");
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = Ball({0.0f, 1.5f});
    auto* log = ball->AddComponent<ContactLog>();
    Steps(60);  // falls through the zone and well below it
    ASSERT_LT(ball->transform()->position().y, -1.0f);
    ASSERT_EQ(log->triggerEnters.size(), 1u);
    // The argument is the collider of the other party: the ball's log holds the zone's box, and
    // the zone's log holds the ball's circle.
    EXPECT_EQ(log->triggerEnters[0], zone->GetComponent<BoxCollider2D>());
    ASSERT_EQ(log->triggerExits.size(), 1u);
    ASSERT_EQ(zoneLog->triggerEnters.size(), 1u);
    EXPECT_EQ(zoneLog->triggerEnters[0], ball->GetComponent<CircleCollider2D>());
    EXPECT_EQ(zoneLog->triggerExits.size(), 1u);
    EXPECT_TRUE(log->collisionEnters.empty()) << "a trigger never collides";
}

TEST_F(CallbackTest, ABallGrowingInsideASensorStaysInsideWithoutNewCallbacks) {
    GameObject* zone = Box({0, 0}, {4.0f, 4.0f}, true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = Ball({0.0f, 0.0f});
    // Without gravity the ball stays at the centre of the zone, so only the shape rebuild could
    // cause an exit here.
    ball->GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);
    Steps(2);
    ASSERT_EQ(zoneLog->triggerEnters.size(), 1u);
    ball->transform()->SetLocalScale({2, 2, 2});  // its shape is rebuilt within the step
    Steps(2);
    // The count still includes the first enter. If the replaced shape were treated as a new
    // contact, this would read 2 and the exit list would hold one entry.
    EXPECT_EQ(zoneLog->triggerEnters.size(), 1u);
    EXPECT_TRUE(zoneLog->triggerExits.empty());
}

TEST_F(CallbackTest, ACollisionReachesEveryComponentOfBothObjects) {
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0; the contact point is
    // checked against that height below.
    GameObject* floor = Box({0, -0.5f}, {4, 1}, false, 0, "Floor");
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* ball = Ball({0.0f, 1.0f});
    auto* first = ball->AddComponent<ContactLog>();
    auto* second = ball->AddComponent<ContactLog>();
    second->SetEnabled(false);  // disabled components hear about contacts too
    Steps(40);
    ASSERT_EQ(first->collisionEnters.size(), 1u);
    ASSERT_EQ(second->collisionEnters.size(), 1u);
    ASSERT_EQ(floorLog->collisionEnters.size(), 1u);

    // A collision is described from the receiver's side: collider, rigidbody and gameObject belong
    // to the other party, while otherCollider and otherRigidbody are the receiver's own. The floor
    // has no Rigidbody2D, hence the null.
    const Collision2D& c = first->collisionEnters[0];
    EXPECT_EQ(c.collider, floor->GetComponent<BoxCollider2D>());
    EXPECT_EQ(c.otherCollider, ball->GetComponent<CircleCollider2D>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.otherRigidbody, ball->GetComponent<Rigidbody2D>());
    EXPECT_EQ(c.gameObject, floor);
    // The velocity is the other party's minus the receiver's. For a ball falling at 4, the ball's
    // log gets 0 - (-4) = +4 and the floor's log gets -4, so both the velocity and the normal
    // change sign between the two records.
    EXPECT_GT(c.relativeVelocity.y, 1.0f) << "the floor comes up at the falling ball";
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-4f) << "pushes the ball up";
    EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);

    const Collision2D& f = floorLog->collisionEnters[0];
    EXPECT_EQ(f.collider, ball->GetComponent<CircleCollider2D>());
    EXPECT_LT(f.relativeVelocity.y, -1.0f);
    EXPECT_NEAR(f.GetContact(0).normal.y, -1.0f, 1e-4f);

    ball->GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 5.0f});
    Steps(5);
    EXPECT_EQ(first->collisionExits.size(), 1u);
    EXPECT_EQ(floorLog->collisionExits.size(), 1u);
    // An exit carries no contact points, unlike the enter above, which had at least one.
    EXPECT_EQ(first->collisionExits[0].contactCount, 0);
}

TEST_F(CallbackTest, AColliderMadeOfSeveralShapesReportsOneEnter) {
    // A V-shaped floor: the ball comes to rest touching both of its edges.
    GameObject* floor = Make("Valley", {0, 0});
    auto* edge = floor->AddComponent<EdgeCollider2D>();
    // Three points make two edges, which is why shapeCount() is expected to be 2.
    const Vector2 pts[] = {{-2, 2}, {0, 0}, {2, 2}};
    edge->SetPoints(pts);
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* ball = Ball({0.0f, 1.5f}, 0.3f);
    Steps(100);
    ASSERT_EQ(edge->shapeCount(), 2);
    ASSERT_TRUE(ball->GetComponent<CircleCollider2D>()->IsTouching(edge));
    // The ball rests on both edges, so two shape contacts exist, but they belong to a single
    // collider pair and must count as one enter.
    EXPECT_EQ(floorLog->collisionEnters.size(), 1u);
    EXPECT_TRUE(floorLog->collisionExits.empty());
}

// Acts from inside OnTriggerEnter2D: adds a collider elsewhere and switches off the entering
// one, and records what the world looked like at that moment.
class Reactor : public Component {
public:
    PhysicsWorld2D* world = nullptr;
    int calls = 0;
    // This and the next two defaults differ from the values the test expects (false, 1 and 2), so
    // a callback that never ran cannot pass for a correct one.
    bool newColliderVisibleDuringCallback = true;
    int shapesOfEnteringDuringCallback = -1;
    int pendingDuringCallback = 0;
    void OnTriggerEnter2D(Collider2D* other) override {
        // The post-increment lets only the first call through, when the old value is 0. Later
        // calls are just counted, so the extra object is made once and the recorded values stay
        // those of the first call.
        if (calls++) return;
        GameObject* extra = GameObject::Create("Extra");
        extra->transform()->SetPosition({5.0f, 5.0f});
        extra->AddComponent<CircleCollider2D>();
        other->SetEnabled(false);
        // The point is the centre of the new circle, far from the zone and the ball, so a hit
        // could only mean that the queued collider is already in the world.
        newColliderVisibleDuringCallback = Physics2D::OverlapPoint({5.0f, 5.0f}) != nullptr;
        shapesOfEnteringDuringCallback = other->shapeCount();
        // Two changes are waiting by now: the added circle and the switched-off entering collider.
        pendingDuringCallback = world->pendingChangeCount();
    }
};

TEST_F(CallbackTest, AChangeQueuedFromACallbackAppliesAfterTheStep) {
    GameObject* zone = Box({0, 0}, {2.0f, 0.5f}, true, 0, "Zone");
    auto* reactor = zone->AddComponent<Reactor>();
    reactor->world = world;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = Ball({0.0f, 0.5f});
    int frames = 0;
    while (reactor->calls == 0 && frames++ < 60) Steps(1);
    // The loop stops right after the step that delivered the first enter, so the checks below see
    // the world as that step left it. A count of 0 would mean that the ball never arrived within
    // 60 steps.
    ASSERT_EQ(reactor->calls, 1);
    EXPECT_FALSE(reactor->newColliderVisibleDuringCallback);
    EXPECT_EQ(reactor->shapesOfEnteringDuringCallback, 1) << "still in the world while callbacks run";
    EXPECT_EQ(reactor->pendingDuringCallback, 2);
    // Delivery is over: both changes took effect before the step returned.
    EXPECT_EQ(world->pendingChangeCount(), 0);
    EXPECT_NE(Physics2D::OverlapPoint({5.0f, 5.0f}), nullptr);
    EXPECT_EQ(ball->GetComponent<CircleCollider2D>()->shapeCount(), 0);
    Steps(1);
    EXPECT_EQ(zoneLog->triggerExits.size(), 1u) << "a collider switched off leaves the trigger";
}

// Destroys an entering ball from inside the enter callback, at once or deferred. The tag is
// checked and the ball counted first, because after an immediate destroy the collider must not be
// used again.
class Remover : public Component {
public:
    bool immediate = false;
    int removed = 0;
    void OnTriggerEnter2D(Collider2D* other) override {
        if (!other->CompareTag("Ball")) return;
        ++removed;
        if (immediate) {
            DestroyImmediate(other->gameObject());
        } else {
            Destroy(other->gameObject());
        }
    }
};

class RemoveFromCallbackTest : public PhysicsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(RemoveFromCallbackTest, DestroyingObjectsFromACallbackIsSafe) {
    GameObject* zone = Box({0, 0}, {6.0f, 0.5f}, true, 0, "DeadZone");
    // The remover has to be added before the log. Components hear an event in the order they were
    // added, so an immediate destroy removes the ball before the log's turn (0 enters), while a
    // deferred one leaves it there for the log (5 enters).
    auto* remover = zone->AddComponent<Remover>();
    remover->immediate = GetParam();
    auto* zoneLog = zone->AddComponent<ContactLog>();
    // The balls start at x = -1, -0.5, 0, 0.5 and 1, all above the zone, which spans -3 to 3.
    for (int i = 0; i < 5; ++i) Ball({-1.0f + 0.5f * i, 0.6f});  // all reach the zone in the same step
    Steps(30);
    EXPECT_EQ(remover->removed, 5);
    EXPECT_EQ(world->bodyCount(), 1) << "only the zone's own static body is left";
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Ball").size(), 0u);
    // With an immediate destroy, later components of the zone skip a ball that is gone.
    EXPECT_EQ(zoneLog->triggerEnters.size(), GetParam() ? 0u : 5u);
    // Steps on after the removals, so that anything still referring to a destroyed ball would show
    // up here.
    Steps(5);
}

INSTANTIATE_TEST_SUITE_P(DeferredAndImmediate, RemoveFromCallbackTest, ::testing::Bool());

TEST_F(CallbackTest, ACollisionObserverSeesEachSolidContactBeginOnce) {
    GameObject* floor = Box({0, -0.5f}, {4, 1}, false, 0, "Floor");
    Box({0, 3.0f}, {4, 0.5f}, /*trigger=*/true, 0, "Zone");
    GameObject* ball = Ball({0.0f, 4.0f});
    std::vector<Collision2D> seen;
    const int id = Physics2D::AddCollisionObserver([&](const Collision2D& c) { seen.push_back(c); });
    Steps(80);  // through the zone (no contact for the observer), onto the floor, resting
    ASSERT_EQ(seen.size(), 1u);
    // An observer is not one of the two parties, so the test accepts either collider first. For
    // the same reason the velocity is checked by magnitude and not by sign.
    const bool floorFirst = seen[0].collider == floor->GetComponent<BoxCollider2D>();
    EXPECT_EQ(floorFirst ? seen[0].otherCollider : seen[0].collider, ball->GetComponent<CircleCollider2D>());
    EXPECT_GT(seen[0].relativeVelocity.magnitude(), 1.0f);
    EXPECT_GE(seen[0].contactCount, 1);

    ball->GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 5.0f});  // bounce off and land again
    // Removed before the next step, so the second landing happens with no observer and the count
    // must stay at 1.
    Physics2D::RemoveCollisionObserver(id);
    Steps(80);
    EXPECT_EQ(seen.size(), 1u) << "a removed observer hears nothing";
    // A null observer is not registered, and the id returned for it is 0.
    EXPECT_EQ(Physics2D::AddCollisionObserver(nullptr), 0);
}

// Components that listen to some hooks only, writing what they hear into one shared journal.
struct Journal {
    // One list for several components, so the order between them can be checked and not just their
    // counts.
    std::vector<std::string> lines;
};
// Overrides no hook at all, so an object that carries only this one has no listener to call.
class Silent : public Component {};
class EnterOnly : public Component {
public:
    Journal* journal = nullptr;
    std::string tag;
    void OnTriggerEnter2D(Collider2D* other) override { journal->lines.push_back(tag + " enters " + other->name()); }
};
class ExitOnly : public Component {
public:
    Journal* journal = nullptr;
    void OnTriggerExit2D(Collider2D* other) override { journal->lines.push_back("exit from " + other->name()); }
};
class LandingOnly : public Component {
public:
    std::vector<Collision2D> landings;
    void OnCollisionEnter2D(const Collision2D& c) override { landings.push_back(c); }
};

TEST_F(CallbackTest, EachListenerHearsEveryEventOnceInOrderWhileObjectsWithoutHooksAreSkipped) {
    Journal journal;
    GameObject* zone = Box({0, 0}, {2.0f, 0.5f}, /*trigger=*/true, 0, "Zone");
    auto* zoneSilent = zone->AddComponent<Silent>();
    // The floor's top is at -3 and the zone's bottom at -0.25, so the ball has left the zone
    // before it lands.
    GameObject* floor = Box({0, -3.5f}, {6, 1}, false, 0, "Floor");
    auto* landing = floor->AddComponent<LandingOnly>();
    GameObject* ball = Ball({0.0f, 1.5f});
    auto* first = ball->AddComponent<EnterOnly>();
    first->journal = &journal;
    first->tag = "first";
    auto* ballSilent = ball->AddComponent<Silent>();
    auto* second = ball->AddComponent<EnterOnly>();
    second->journal = &journal;
    second->tag = "second";
    ball->AddComponent<ExitOnly>()->journal = &journal;

    Steps(90);  // through the zone, onto the floor
    // The two enter listeners are called in the order they were added to the ball.
    const std::vector<std::string> once = {"first enters Zone", "second enters Zone", "exit from Zone"};
    EXPECT_EQ(journal.lines, once);
    ASSERT_EQ(landing->landings.size(), 1u);
    const Collision2D& c = landing->landings[0];
    EXPECT_EQ(c.collider, ball->GetComponent<CircleCollider2D>());
    EXPECT_EQ(c.otherCollider, floor->GetComponent<BoxCollider2D>());
    EXPECT_EQ(c.rigidbody, ball->GetComponent<Rigidbody2D>());
    EXPECT_EQ(c.gameObject, ball);
    EXPECT_LT(c.relativeVelocity.y, -1.0f);
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.GetContact(0).normal.y, -1.0f, 1e-4f);

    // What the delivery learned: who lacks which hook, and which objects have no listener.
    EXPECT_FALSE(zoneSilent->MayHavePhysicsHook(Component::kTriggerEnter2DHook));
    // The zone has met a trigger enter and its only added component lacks the hook, so the whole
    // object can be passed over for that event.
    EXPECT_FALSE(zone->MayHavePhysicsHook(Component::kTriggerEnter2DHook));
    EXPECT_FALSE(ballSilent->MayHavePhysicsHook(Component::kTriggerExit2DHook));
    EXPECT_TRUE(ball->MayHavePhysicsHook(Component::kTriggerEnter2DHook));
    EXPECT_FALSE(ball->MayHavePhysicsHook(Component::kCollisionEnter2DHook));
    EXPECT_TRUE(floor->MayHavePhysicsHook(Component::kCollisionEnter2DHook));

    // A listener added afterwards to an object that had none hears everything from then on.
    auto* late = ball->AddComponent<ContactLog>();
    // The zone was just found to have no enter listener. Adding a component must undo that
    // finding, or this log would stay empty.
    auto* zoneLate = zone->AddComponent<ContactLog>();
    auto* rb = ball->GetComponent<Rigidbody2D>();
    // Putting the ball back at its starting point at rest repeats the same fall, so the journal
    // should gain the same three lines again.
    rb->SetPosition({0.0f, 1.5f});
    rb->SetVelocity({0.0f, 0.0f});
    Steps(90);
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(journal.lines, twice);
    EXPECT_EQ(late->triggerEnters.size(), 1u);
    EXPECT_EQ(late->triggerExits.size(), 1u);
    EXPECT_EQ(late->collisionEnters.size(), 1u);
    EXPECT_EQ(late->collisionExits.size(), 1u) << "the teleport off the floor ended the first landing";
    EXPECT_EQ(zoneLate->triggerEnters.size(), 1u);
    EXPECT_EQ(zoneLate->triggerExits.size(), 1u);
    EXPECT_EQ(landing->landings.size(), 2u);
}

TEST_F(CallbackTest, AColliderOnAChildReportsToTheObjectOfItsBodyToo) {
    GameObject* floor = Box({0, -0.5f}, {6, 1}, false, 0, "Floor");
    GameObject* cart = Make("Cart", {0.0f, 2.0f});
    cart->AddComponent<Rigidbody2D>();
    auto* cartLog = cart->AddComponent<ContactLog>();
    // The wheel has a collider but no Rigidbody2D of its own, so as a child of the cart its circle
    // belongs to the cart's body.
    GameObject* wheel = Make("Wheel", {0.0f, 2.0f});
    wheel->transform()->SetParent(cart->transform());
    auto* circle = wheel->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.2f);
    cart->AddComponent<Silent>();
    Steps(60);  // lands and rests
    ASSERT_EQ(circle->attachedRigidbody(), cart->GetComponent<Rigidbody2D>());
    ASSERT_EQ(cartLog->collisionEnters.size(), 1u) << "the body's object hears its child's contact";
    EXPECT_EQ(cartLog->collisionEnters[0].collider, floor->GetComponent<BoxCollider2D>());
    EXPECT_EQ(cartLog->collisionEnters[0].otherCollider, circle);

    // A listener that comes to the child later hears the next landing, and so does the body's.
    auto* wheelLog = wheel->AddComponent<ContactLog>();
    // The wheel's log was added while the wheel was resting on the floor, so it hears the exit
    // first and then one enter. The cart's log also counted the first landing and ends with two
    // enters.
    cart->GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 6.0f});
    Steps(90);
    EXPECT_EQ(wheelLog->collisionExits.size(), 1u);
    EXPECT_EQ(wheelLog->collisionEnters.size(), 1u);
    EXPECT_EQ(cartLog->collisionExits.size(), 1u);
    EXPECT_EQ(cartLog->collisionEnters.size(), 2u);
}

}  // namespace
}  // namespace physicstest

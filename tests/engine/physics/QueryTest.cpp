// Line casts, ray casts and circle overlaps by layer mask, with and without triggers.
#include <array>

#include "engine/core/LayerMask.h"

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physicstest {
namespace {

using QueryTest = PhysicsFixture;

constexpr int kZoneLayer = 9;
constexpr uint32_t kZoneMask = 1u << kZoneLayer;

// One cast of 2 units to the right, with the two global query flags it runs under. The fraction is
// left at 0 and not checked where no hit is expected.
struct LinecastCase {
    const char* name;
    Vector2 start;
    bool hitTriggers;
    bool startInColliders;
    bool hits;
    float fraction;  // expected when it hits
};

class LinecastTriggerTest : public PhysicsFixture, public ::testing::WithParamInterface<LinecastCase> {};

TEST_P(LinecastTriggerTest, ALineCastFromInsideOrOutsideATrigger) {
    const LinecastCase& c = GetParam();
    // The zone reaches from -0.5 to 0.5 on both axes. A cast from x = -1.5 meets its left face
    // after 1 of 2 units, so the fraction is 0.5 and the point is (-0.5, 0.1).
    GameObject* zone = Box({0, 0}, {1.0f, 1.0f}, /*trigger=*/true, kZoneLayer, "Zone");
    Steps(1);
    // Set after the world is built, so the flags must be read at the time of the query. TearDown
    // puts them back for the next case.
    Physics2D::queriesHitTriggers = c.hitTriggers;
    Physics2D::queriesStartInColliders = c.startInColliders;
    const Vector2 end = c.start + Vector2{2.0f, 0.0f};
    const RaycastHit2D hit = Physics2D::Linecast(c.start, end, kZoneMask);
    ASSERT_EQ(static_cast<bool>(hit), c.hits);
    // A miss has no collider, point or normal to compare.
    if (!c.hits) return;
    EXPECT_EQ(hit.collider, zone->GetComponent<BoxCollider2D>());
    EXPECT_NEAR(hit.fraction, c.fraction, 1e-5f);
    // Distance is the fraction times the cast's length of 2: 0.5 gives 1. From inside both are 0,
    // and the point is the start itself.
    EXPECT_NEAR(hit.distance, c.fraction * 2.0f, 1e-5f);
    const Vector2 expected = c.start + Vector2{2.0f * c.fraction, 0.0f};
    EXPECT_NEAR(hit.point.x, expected.x, 1e-5f);
    EXPECT_NEAR(hit.point.y, expected.y, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f) << "entering face, or against the cast from inside";
}

// With startInColliders off, a cast from inside is a plain miss; it does not report the far face
// it leaves through. The last case runs at y = 0.8, above the zone's top at 0.5, and shows that
// the shape itself is tested.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinecastTriggerTest,
    ::testing::Values(LinecastCase{"OutsideTriggersOn", {-1.5f, 0.1f}, true, true, true, 0.5f},
                      LinecastCase{"OutsideTriggersOff", {-1.5f, 0.1f}, false, true, false, 0},
                      LinecastCase{"InsideTriggersOn", {-0.2f, 0.1f}, true, true, true, 0.0f},
                      LinecastCase{"InsideNotStartingInColliders", {-0.2f, 0.1f}, true, false, false, 0},
                      LinecastCase{"InsideTriggersOff", {-0.2f, 0.1f}, false, true, false, 0},
                      LinecastCase{"MissesAbove", {-1.5f, 0.8f}, true, true, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, ALineCastReportsTheNearestOfTwoHits) {
    GameObject* near = Pin({1.0f, 0.0f}, 0.2f, "Near");
    GameObject* far = Pin({3.0f, 0.0f}, 0.2f, "Far");
    // The layer is changed before the step, because the world takes over a new layer when it
    // steps.
    far->layer = 3;
    Steps(1);
    RaycastHit2D hit = Physics2D::Linecast({0, 0}, {5, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject(), near);
    // The near pin's left side: 1.0 - 0.2 = 0.8.
    EXPECT_NEAR(hit.point.x, 0.8f, 1e-5f);
    hit = Physics2D::Linecast({5, 0}, {0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject(), far);
    // Cast the other way, the far pin comes first and is met on its right side: 3.0 + 0.2 = 3.2,
    // with the normal pointing right, back at the start.
    EXPECT_NEAR(hit.point.x, 3.2f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-5f);
    // By mask: only the far pin's layer.
    hit = Physics2D::Linecast({0, 0}, {5, 0}, 1u << 3);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject(), far);
    // No object is on layer 4, so the same line hits nothing.
    EXPECT_FALSE(Physics2D::Linecast({0, 0}, {5, 0}, 1u << 4));
    // A zero-length cast finds only what contains its point.
    EXPECT_EQ(Physics2D::Linecast({1.0f, 0.1f}, {1.0f, 0.1f}).collider, near->GetComponent<CircleCollider2D>());
    // x = 2 lies in the gap between the pins, which end at 1.2 and begin again at 2.8.
    EXPECT_FALSE(Physics2D::Linecast({2.0f, 0.0f}, {2.0f, 0.0f}));
}

// The circle has radius 1 about the origin. Each shape lies just inside or just outside it, so a
// test by bounding boxes alone, or with a loose margin, would give a different set.
TEST_F(QueryTest, ACircleOverlapFindsExactlyTheCollidersTouchingTheCircle) {
    auto* inCircle = Pin({1.1f, 0.0f}, 0.15f, "CircleIn")->GetComponent<Collider2D>();   // 0.05 deep
    Pin({-1.2f, 0.0f}, 0.15f, "CircleOut");                                                // 0.05 away
    auto* inBox = Box({0.0f, 1.49f}, {1.0f, 1.0f}, false, 0, "BoxIn")->GetComponent<Collider2D>();  // edge at 0.99
    Box({0.0f, -1.51f}, {1.0f, 1.0f}, false, 0, "BoxOut");                                // edge at 1.01
    auto* inside = Pin({0.2f, 0.2f}, 0.05f, "Inside")->GetComponent<Collider2D>();        // wholly inside
    // Found by its corner: the nearest point is (0.6, 0.6), about 0.85 from the centre.
    auto* trigger = Box({0.7f, 0.7f}, {0.2f, 0.2f}, true, 0, "Trigger")->GetComponent<Collider2D>();
    GameObject* wall = Make("Wall", {0, 0});
    auto* edge = wall->AddComponent<EdgeCollider2D>();
    const Vector2 crossing[] = {{-2.0f, 0.9f}, {-0.3f, 0.9f}};  // its end is 0.95 from the centre
    edge->SetPoints(crossing);
    Steps(1);

    std::array<Collider2D*, 16> found{};
    int n = Physics2D::OverlapCircleNonAlloc({0, 0}, 1.0f, found);
    std::vector<Collider2D*> got(found.begin(), found.begin() + n);
    // The query promises no order, so both lists are sorted by address before they are compared.
    std::sort(got.begin(), got.end());
    std::vector<Collider2D*> want{inCircle, inBox, inside, trigger, edge};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);

    // Only the trigger drops out, which leaves four of the five.
    Physics2D::queriesHitTriggers = false;
    n = Physics2D::OverlapCircleNonAlloc({0, 0}, 1.0f, found);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::count(found.begin(), found.begin() + n, trigger), 0);
    // The first call filled five slots and this one four, so the fifth would still hold an old
    // pointer if the query did not clear the rest of the buffer.
    for (int i = n; i < static_cast<int>(found.size()); ++i) EXPECT_EQ(found[static_cast<std::size_t>(i)], nullptr);

    std::array<Collider2D*, 2> small{};
    // Four colliders qualify but only two fit. Which two is left open.
    EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0, 0}, 1.0f, small), 2) << "stops when the buffer is full";
    EXPECT_NE(Physics2D::OverlapCircle({0, 0}, 1.0f), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 5}, 1.0f), nullptr);
}

TEST_F(QueryTest, RaycastNonAllocReturnsTheNearestHitsInOrder) {
    std::vector<GameObject*> pins;
    // The pins stand at x = 1, 2, 3 and 4 with radius 0.2, so a ray from the origin meets them at
    // 0.8, 1.8, 2.8 and 3.8.
    for (int i = 0; i < 4; ++i) pins.push_back(Pin({1.0f + i, 0.0f}, 0.2f, "P" + std::to_string(i)));
    Pin({2.0f, 3.0f}, 0.2f, "Off");
    Steps(1);
    std::array<RaycastHit2D, 8> hits{};
    // The direction has length 2, yet the distances below are in world units, so the query has to
    // normalize it.
    int n = Physics2D::RaycastNonAlloc({0, 0}, {2.0f, 0.0f}, hits);  // direction need not be unit
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(hits[static_cast<std::size_t>(i)].collider->gameObject(), pins[static_cast<std::size_t>(i)]);
        EXPECT_NEAR(hits[static_cast<std::size_t>(i)].distance, 0.8f + i, 1e-4f);
        EXPECT_NEAR(hits[static_cast<std::size_t>(i)].point.x, 0.8f + i, 1e-4f);
    }
    // The slot after the last hit converts to false, so a reader can also stop there.
    EXPECT_FALSE(hits[4]);

    std::array<RaycastHit2D, 2> two{};
    // With four pins on the ray and room for two, the nearest two must be kept, in order, whatever
    // order the world reports them in.
    n = Physics2D::RaycastNonAlloc({0, 0}, {1, 0}, two);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(two[0].collider->gameObject(), pins[0]);
    EXPECT_EQ(two[1].collider->gameObject(), pins[1]);

    n = Physics2D::RaycastNonAlloc({0, 0}, {1, 0}, hits, 2.5f);
    EXPECT_EQ(n, 2) << "limited by distance";
    // The fraction is taken of the given length: the second pin is at 1.8 of 2.5, which is 0.72.
    // The third, at 2.8, is out of reach.
    EXPECT_NEAR(hits[1].fraction, 1.8f / 2.5f, 1e-5f);
    EXPECT_EQ(Physics2D::RaycastNonAlloc({0, 0}, {0, 0}, hits), 0) << "no direction, no hits";
    const RaycastHit2D single = Physics2D::Raycast({10, 0}, {-1, 0});
    ASSERT_TRUE(single);
    EXPECT_EQ(single.collider->gameObject(), pins[3]);
    // From x = 10 towards the left the last pin comes first, at its right side: 4 + 0.2 = 4.2, so
    // the distance is 5.8.
    EXPECT_NEAR(single.distance, 10.0f - 4.2f, 1e-4f);
}

TEST_F(QueryTest, MasksComeFromLayerNames) {
    GameObject* zone = Box({0, 0}, {1, 1}, true, LayerMask::NameToLayer("Multiplyer"), "Zone");
    GameObject* ball = Ball({0.0f, 3.0f});
    ball->layer = LayerMask::NameToLayer("Ball");
    // Without gravity the ball stays at y = 3, on the line of the casts below.
    ball->GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);
    Steps(1);
    const int triggers = LayerMask::GetMask({"Multiplyer"});
    EXPECT_EQ(Physics2D::Linecast({0, 5}, {0, -5}, triggers).collider, zone->GetComponent<BoxCollider2D>());
    // The mask may be given as a plain int, as above, or wrapped in a LayerMask.
    EXPECT_EQ(Physics2D::Linecast({0, 5}, {0, -5}, LayerMask(LayerMask::GetMask({"Ball"}))).collider,
              ball->GetComponent<CircleCollider2D>());
    // With both layers in the mask the nearer one wins: coming down from y = 5, the cast meets the
    // ball at 3 before the zone, whose top is at 0.5.
    EXPECT_EQ(Physics2D::Linecast({0, 5}, {0, -5}, LayerMask::GetMask({"Ball", "Multiplyer"})).collider->gameObject(), ball);
}

TEST_F(QueryTest, TheDefaultMaskSkipsTheIgnoreRaycastLayer) {
    GameObject* hidden = Pin({1, 0}, 0.2f, "Hidden");
    hidden->layer = 2;  // "Ignore Raycast"
    Steps(1);
    EXPECT_FALSE(Physics2D::Linecast({0, 0}, {2, 0}));
    // The same line over the same pin: only the mask differs, so the miss above is due to the
    // layer.
    EXPECT_TRUE(Physics2D::Linecast({0, 0}, {2, 0}, Physics2D::AllLayers));
}

TEST_F(QueryTest, QueriesFollowMovingCollidersAndLayerChangesAfterAStep) {
    GameObject* zone = Box({0, 0}, {1, 1}, true, kZoneLayer, "Zone");
    auto* rb = zone->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    // 5 units per second over 10 steps of 0.02 s is 1 unit, so the zone then covers x from 0.5 to
    // 1.5.
    rb->SetVelocity({5.0f, 0.0f});
    Steps(10);  // moved 1 unit by its velocity
    EXPECT_NEAR(zone->transform()->position().x, 1.0f, 1e-4f);
    EXPECT_TRUE(Physics2D::Linecast({1.0f, -2.0f}, {1.0f, 2.0f}, kZoneMask));
    // x = -0.3 was inside the zone at its first place, so a hit here would mean the query still
    // uses the old position.
    EXPECT_FALSE(Physics2D::Linecast({-0.3f, -2.0f}, {-0.3f, 2.0f}, kZoneMask));

    zone->layer = 4;
    EXPECT_TRUE(Physics2D::Linecast({1.0f, -2.0f}, {1.0f, 2.0f}, kZoneMask)) << "seen at the next step";
    Steps(1);
    // The step also moved the zone to x = 1.1. The casts use x = 1.2, well inside it, so this miss
    // comes from the layer and not from the motion.
    EXPECT_FALSE(Physics2D::Linecast({1.2f, -2.0f}, {1.2f, 2.0f}, kZoneMask));
    EXPECT_TRUE(Physics2D::Linecast({1.2f, -2.0f}, {1.2f, 2.0f}, 1u << 4));

    // Unlike a new layer, switching the collider off counts at once, without a step.
    zone->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_FALSE(Physics2D::Linecast({1.2f, -2.0f}, {1.2f, 2.0f}, 1u << 4));
}

TEST_F(QueryTest, IgnoredLayersDoNotCollide) {
    GameObject* pin = Pin({0, 0}, 0.2f);
    pin->layer = 3;
    GameObject* ball = Ball({0.0f, 1.0f});
    ball->layer = 8;
    Physics2D::IgnoreLayerCollision(3, 8);
    // The pair was given as (3, 8) and is asked for as (8, 3): the setting holds both ways round.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 3));
    EXPECT_EQ(Physics2D::GetLayerCollisionMask(3) & (1u << 8), 0u);
    // 40 steps are 0.8 s, enough to fall about 3 units from y = 1 if nothing is in the way.
    Steps(40);
    EXPECT_LT(ball->transform()->position().y, -1.0f) << "fell through the pin";
    EXPECT_TRUE(Physics2D::Linecast({-1, 0}, {1, 0}, 1u << 3)) << "queries still see it";

    // Passing false lets the pair collide again.
    Physics2D::IgnoreLayerCollision(3, 8, false);
    // The ball is put back at its start and its speed cleared, so the second fall differs from the
    // first only in the layer setting.
    ball->GetComponent<Rigidbody2D>()->SetPosition({0.0f, 1.0f});
    ball->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
    Steps(40);
    // A ball resting on the pin has its centre at 0.2 + 0.15 = 0.35, above the pin's centre at 0.
    EXPECT_GT(ball->transform()->position().y, 0.0f) << "stopped by the pin again";
}

}  // namespace
}  // namespace physicstest

// Shapes, joints and poses that Box2D would assert on: a clear error naming the object, the
// object loads without that part, and the simulation carries on.
#include <cmath>
#include <functional>
#include <limits>

#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physicstest {
namespace {

// A range check such as radius <= 0 is false for NaN, so these cases catch validation that only
// compares.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One broken collider: add puts it on the object and returns it, and errorPart is text the error
// must contain. The name becomes part of the test's name, so it may hold only characters that
// googletest allows there.
struct BadShapeCase {
    const char* name;
    std::function<Collider2D*(GameObject*)> add;
    const char* errorPart;
};

class BadShapeTest : public PhysicsFixture, public ::testing::WithParamInterface<BadShapeCase> {};

TEST_P(BadShapeTest, IsAnErrorNamingTheObjectAndLeavesTheShapeOut) {
    const BadShapeCase& c = GetParam();
    GameObject* go = Make("Broken", {0, 0});
    auto* rb = go->AddComponent<Rigidbody2D>();
    Collider2D* col = c.add(go);
    // Several steps, so that an error repeated in each step would show in the count below.
    Steps(5);
    ASSERT_FALSE(errors.empty()) << c.name;
    EXPECT_TRUE(LoggedErrorContaining("'Broken'")) << errors[0];
    EXPECT_TRUE(LoggedErrorContaining(c.errorPart)) << errors[0];
    EXPECT_EQ(errors.size(), 1u) << "reported once, not every step";
    EXPECT_EQ(col->shapeCount(), 0);
    // Gravity has pulled the body below its start at y = 0, so losing the shape did not take the
    // body with it.
    EXPECT_LT(rb->position().y, 0.0f) << "the body itself still simulates";
}

Vector2 P(float x, float y) { return {x, y}; }

// Adds a collider and lets the caller spoil it. T has to be named at the call, as it cannot be
// deduced from a lambda passed for a std::function; the generic lambdas then receive the concrete
// type.
template <class T>
T* With(GameObject* go, std::function<void(T*)> set) {
    T* c = go->AddComponent<T>();
    set(c);
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BadShapeTest,
    ::testing::Values(
        BadShapeCase{"ZeroRadius", [](GameObject* g) { return With<CircleCollider2D>(g, [](auto* c) { c->SetRadius(0.0f); }); },
                     "radius"},
        BadShapeCase{"NegativeRadius",
                     [](GameObject* g) { return With<CircleCollider2D>(g, [](auto* c) { c->SetRadius(-1.0f); }); }, "radius"},
        BadShapeCase{"NaNRadius", [](GameObject* g) { return With<CircleCollider2D>(g, [](auto* c) { c->SetRadius(kNaN); }); },
                     "radius"},
        BadShapeCase{"FlatBox", [](GameObject* g) { return With<BoxCollider2D>(g, [](auto* c) { c->SetSize({0.0f, 1.0f}); }); },
                     "size"},
        BadShapeCase{"TwoPointPolygon",
                     [](GameObject* g) {
                         return With<PolygonCollider2D>(g, [](auto* c) {
                             const Vector2 pts[] = {P(0, 0), P(1, 0)};
                             c->SetPoints(pts);
                         });
                     },
                     "at least 3 points"},
        BadShapeCase{"CollinearPolygon",
                     [](GameObject* g) {
                         return With<PolygonCollider2D>(g, [](auto* c) {
                             // Four distinct points, but all on the line y = x, so counting points
                             // is not enough to find the missing area.
                             const Vector2 pts[] = {P(0, 0), P(1, 1), P(2, 2), P(3, 3)};
                             c->SetPoints(pts);
                         });
                     },
                     "degenerate"},
        BadShapeCase{"BowTie",
                     [](GameObject* g) {
                         return With<PolygonCollider2D>(g, [](auto* c) {
                             // The edge from (0, 0) to (2, 2) meets the edge from (2, 0) to (0, 1)
                             // at x = 2/3. The signed area is not zero, so a test for area alone
                             // would let this outline through.
                             const Vector2 pts[] = {P(0, 0), P(2, 2), P(2, 0), P(0, 1)};
                             c->SetPoints(pts);
                         });
                     },
                     "crosses itself"},
        BadShapeCase{"NaNPolygonPoint",
                     [](GameObject* g) {
                         return With<PolygonCollider2D>(g, [](auto* c) {
                             const Vector2 pts[] = {P(0, 0), P(1, 0), P(kNaN, 1)};
                             c->SetPoints(pts);
                         });
                     },
                     "not a finite number"},
        BadShapeCase{"OnePointEdge",
                     [](GameObject* g) {
                         return With<EdgeCollider2D>(g, [](auto* c) {
                             // Two points are given, but they coincide; what counts is the number
                             // of distinct ones.
                             const Vector2 pts[] = {P(0, 0), P(0, 0)};
                             c->SetPoints(pts);
                         });
                     },
                     "at least 2 distinct points"}),
    [](const auto& info) { return std::string(info.param.name); });

using BadInputTest = PhysicsFixture;

TEST_F(BadInputTest, FixingTheDataBringsTheShapeBack) {
    GameObject* go = Make("Later", {0, 0});
    auto* circle = go->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.0f);
    // No step is run between the setters and the checks: a changed radius rebuilds the shape, or
    // leaves it out, right away.
    EXPECT_EQ(circle->shapeCount(), 0);
    circle->SetRadius(0.5f);
    EXPECT_EQ(circle->shapeCount(), 1);
    // The point is 0.4 from the centre, inside the new radius of 0.5, so the shape is found by
    // queries too and not merely counted.
    EXPECT_EQ(Physics2D::OverlapPoint({0.4f, 0.0f}), circle);
}

TEST_F(BadInputTest, APositionThatIsNotANumberKeepsTheBodyOutUntilItIsValid) {
    GameObject* go = Make("Lost", {kNaN, 0.0f});
    auto* rb = go->AddComponent<Rigidbody2D>();
    go->AddComponent<CircleCollider2D>();
    Steps(3);
    // The component exists while its Box2D body does not, so code that uses box2dBody must expect
    // null.
    EXPECT_EQ(rb->box2dBody(), nullptr);
    EXPECT_TRUE(LoggedErrorContaining("'Lost'"));
    EXPECT_TRUE(LoggedErrorContaining("not a number"));
    // A valid position is enough: the next step creates the body together with the collider's
    // shape, and nothing has to be added again.
    go->transform()->SetPosition({1.0f, 1.0f});
    Steps(1);
    ASSERT_NE(rb->box2dBody(), nullptr);
    EXPECT_EQ(go->GetComponent<CircleCollider2D>()->shapeCount(), 1);
    // A body already in the world that is moved to NaN keeps its last pose.
    go->transform()->SetPosition({kNaN, kNaN});
    Steps(1);
    EXPECT_TRUE(std::isfinite(rb->position().x));
}

TEST_F(BadInputTest, JointsThatCannotBeMadeAreErrors) {
    GameObject* a = Make("Selfish", {0, 0});
    auto* rb = a->AddComponent<Rigidbody2D>();
    // Three joints, each with its own fault: tied to its own body, on an object without a body,
    // and with a negative length.
    a->AddComponent<HingeJoint2D>()->SetConnectedBody(rb);
    GameObject* b = Make("Bodiless", {2, 0});
    b->AddComponent<DistanceJoint2D>();
    GameObject* c = Make("Stiff", {4, 0});
    c->AddComponent<Rigidbody2D>();
    auto* rod = c->AddComponent<DistanceJoint2D>();
    rod->SetAutoConfigureDistance(false);
    rod->SetDistance(-1.0f);
    Steps(3);
    EXPECT_TRUE(LoggedErrorContaining("HingeJoint2D on 'Selfish': is connected to its own Rigidbody2D"));
    EXPECT_TRUE(LoggedErrorContaining("DistanceJoint2D on 'Bodiless': needs a Rigidbody2D"));
    EXPECT_TRUE(LoggedErrorContaining("DistanceJoint2D on 'Stiff': distance must be"));
    // One error per joint over three steps, so a joint that failed is not reported again in every
    // step.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(world->jointCount(), 0);
}

TEST_F(BadInputTest, BadPropertyValuesAreRefusedAndTheOldOnesKept) {
    GameObject* go = Ball({0, 0});
    auto* rb = go->GetComponent<Rigidbody2D>();
    // Five calls with bad values give five errors, one each. The old values stay: mass 1, velocity
    // zero, friction 0.4 and the usual gravity.
    rb->SetMass(0.0f);
    rb->SetVelocity({kNaN, 0.0f});
    rb->AddForce({0.0f, kNaN});
    go->GetComponent<CircleCollider2D>()->SetFriction(-1.0f);
    Physics2D::SetGravity({kNaN, 0.0f});
    EXPECT_EQ(errors.size(), 5u);
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
    EXPECT_EQ(rb->velocity(), (Vector2{0, 0}));
    EXPECT_FLOAT_EQ(go->GetComponent<CircleCollider2D>()->friction(), 0.4f);
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0.0f, -9.81f}));
    Steps(2);
    // A NaN that had slipped into the velocity, force or gravity would have reached the position
    // after these steps.
    EXPECT_TRUE(std::isfinite(rb->position().y));
}

// ---- outlines ----

float Area(const std::vector<Vector2>& p) { return 0.5f * ConvexDecomposition::TwiceSignedArea(p); }

// Takes the cross product of each pair of neighbouring edges, wrapping round at the end, and wants
// it above zero. So corners must turn left: a clockwise outline fails, and so does a point in the
// middle of a straight side. For (0, 0), (1, 0), (1, 1) it is 1 * 1 - 0 * 0 = 1.
bool Convex(const std::vector<Vector2>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        if ((b - a).x * (c - b).y - (b - a).y * (c - b).x <= 0.0f) return false;
    }
    return true;
}

TEST(ConvexDecompositionTest, SplitsConcaveAndLongOutlinesIntoUsableConvexPieces) {
    struct Case {
        const char* name;
        std::vector<Vector2> outline;
    };
    std::vector<Vector2> circle24;
    // 0.2618 is about a 24th of a full turn in radians. The outline is convex already and has to
    // be split only because it has more than 8 points.
    for (int i = 0; i < 24; ++i) circle24.push_back({std::cos(i * 0.2618f), std::sin(i * 0.2618f)});
    const std::vector<Case> cases = {
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"clockwise U", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 0}}},
        {"24-gon", circle24},
        {"star", {{0, 3}, {1, 1}, {3, 1}, {1.5f, -0.5f}, {2, -3}, {0, -1.5f}, {-2, -3}, {-1.5f, -0.5f}, {-3, 1}, {-1, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<Vector2>> pieces;
        std::string error;
        ASSERT_TRUE(ConvexDecomposition::Decompose(c.outline, 8, pieces, error)) << c.name << ": " << error;
        float total = 0.0f;
        std::vector<Vector2> hull;
        for (const auto& piece : pieces) {
            EXPECT_LE(piece.size(), 8u) << c.name;
            EXPECT_TRUE(Convex(piece)) << c.name;
            EXPECT_TRUE(ConvexDecomposition::MakeBox2DHull(piece, hull)) << c.name;
            // Building a hull can weld or drop points; an equal count shows that each piece is
            // usable as it stands.
            EXPECT_EQ(hull.size(), piece.size()) << c.name << ": nothing lost to the hull";
            total += Area(piece);
        }
        // The U is given clockwise, so its signed area is -5 (3 by 2 less the 1 by 1 notch) while
        // its pieces, turning left, add up to +5; hence the absolute value.
        EXPECT_NEAR(total, std::fabs(Area(c.outline)), 1e-3f) << c.name << ": the pieces cover the outline exactly";
    }
    std::vector<std::vector<Vector2>> pieces;
    std::string error;
    const std::vector<Vector2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ASSERT_TRUE(ConvexDecomposition::Decompose(square, 8, pieces, error));
    EXPECT_EQ(pieces.size(), 1u) << "a small convex outline stays whole";
}

TEST(ConvexDecompositionTest, RefusesWhatBox2DCannotBuild) {
    std::vector<Vector2> hull;
    // The corners are a thousandth of a unit apart, which is close enough for Box2D to merge them,
    // leaving too few for a polygon.
    const std::vector<Vector2> tiny{{0, 0}, {0.001f, 0}, {0, 0.001f}};
    EXPECT_FALSE(ConvexDecomposition::MakeBox2DHull(tiny, hull)) << "welded away";
    const std::vector<Vector2> sliver{{0, 0}, {1, 0}, {2, 1e-6f}};
    EXPECT_FALSE(ConvexDecomposition::MakeBox2DHull(sliver, hull)) << "no area";
    std::vector<Vector2> nine;
    // 0.698 is about a ninth of a full turn, so this is a regular convex outline whose only fault
    // is having one point too many.
    for (int i = 0; i < 9; ++i) nine.push_back({std::cos(i * 0.698f), std::sin(i * 0.698f)});
    EXPECT_FALSE(ConvexDecomposition::MakeBox2DHull(nine, hull)) << "more than 8 points";
}

using ConcavePolygonTest = PhysicsFixture;

TEST_F(ConcavePolygonTest, AConcaveColliderHasItsNotchEmpty) {
    GameObject* go = Make("Cup", {0, 0});
    auto* poly = go->AddComponent<PolygonCollider2D>();
    // A cup 2 wide and 1 high. The notch runs from x = -0.6 to 0.6 and down to y = 0.3, and the
    // two corners at its floor make the outline concave.
    const Vector2 u[] = {{-1, 0}, {1, 0}, {1, 1}, {0.6f, 1}, {0.6f, 0.3f}, {-0.6f, 0.3f}, {-0.6f, 1}, {-1, 1}};
    poly->SetPoints(u);
    Steps(1);
    EXPECT_GT(poly->pieceCount(), 1);
    // Each convex piece becomes one Box2D shape, so equal numbers mean that none was refused.
    EXPECT_EQ(poly->shapeCount(), poly->pieceCount());
    // This point lies within the convex hull of the outline, so a collider built from the hull
    // would wrongly report a hit. The two points below lie in the floor and in the right arm.
    EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 0.6f}), nullptr) << "inside the notch";
    EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 0.15f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0.9f}), poly);
    GameObject* ball = Ball({0.0f, 2.0f}, 0.2f);
    Steps(80);
    // The floor at 0.3 plus the ball's radius of 0.2 gives 0.5. The ball is 0.4 wide and so fits
    // easily into the 1.2 wide notch; on a filled shape it would have stopped near 1.2.
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f) << "rests on the notch floor";
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace physicstest

// The debug outline of the world: one primitive per shape and joint, in world units.
#include <vector>

#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/IPhysicsDebugDraw.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physicstest {
namespace {

// Collects the primitives that Physics2D::DebugDraw hands out, so the test can compare them with
// the scene it built. The world is stepped once and then drawn into the recorder, whose lists are
// read afterwards. Polygon points arrive as a span and are copied, because the lists must outlast
// the call. Colours are kept for circles only.
struct Recorder final : IPhysicsDebugDraw {
    struct Circle {
        Vector2 center;
        float radius;
        Color color;
    };
    std::vector<Circle> circles;
    std::vector<std::vector<Vector2>> polygons;
    std::vector<std::pair<Vector2, Vector2>> segments;
    void DrawSegment(Vector2 a, Vector2 b, const Color&) override { segments.emplace_back(a, b); }
    void DrawCircle(Vector2 c, float r, const Color& color) override { circles.push_back({c, r, color}); }
    void DrawPolygon(std::span<const Vector2> v, const Color&) override { polygons.emplace_back(v.begin(), v.end()); }
};

using DebugDrawTest = PhysicsFixture;

TEST_F(DebugDrawTest, EveryShapeAndJointIsDrawnWhereItIs) {
    GameObject* pin = Pin({1.0f, 2.0f}, 0.25f);
    pin->transform()->SetLocalScale({2, 2, 1});
    Box({-1.0f, 0.0f}, {2.0f, 1.0f}, true);
    GameObject* wall = Make("Wall", {0, 0});
    const Vector2 pts[] = {{-3, 0}, {-3, 3}, {3, 3}};
    wall->AddComponent<EdgeCollider2D>()->SetPoints(pts);
    GameObject* bob = Ball({0.0f, -2.0f});
    bob->AddComponent<HingeJoint2D>()->SetAnchor({0.0f, 1.0f});
    GameObject* hidden = Ball({5.0f, 5.0f});
    // If it were drawn, this ball would be a third circle.
    hidden->SetActive(false);
    Steps(1);

    Recorder r;
    Physics2D::DebugDraw(r);
    ASSERT_EQ(r.circles.size(), 2u) << "the pin and the bob; the inactive ball is not drawn";
    // The drawing order is not assumed: the pin is picked by its radius, 0.25 scaled by 2 = 0.5,
    // which is above the 0.3 limit.
    const auto& pinCircle = r.circles[0].radius > 0.3f ? r.circles[0] : r.circles[1];
    EXPECT_EQ(pinCircle.center, (Vector2{1.0f, 2.0f}));
    EXPECT_FLOAT_EQ(pinCircle.radius, 0.5f) << "scaled";
    ASSERT_EQ(r.polygons.size(), 1u);
    ASSERT_EQ(r.polygons[0].size(), 4u);
    float minX = 1e9f, maxX = -1e9f;
    for (Vector2 v : r.polygons[0]) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    // The box is 2 wide and centred at x = -1, so it spans -2 to 0.
    EXPECT_NEAR(minX, -2.0f, 1e-5f);
    EXPECT_NEAR(maxX, 0.0f, 1e-5f);
    // Two wall segments, the bob's rotation mark, and the joint's lines.
    EXPECT_GE(r.segments.size(), 2u + 1u + 2u);
    bool jointDrawn = false;
    for (const auto& s : r.segments) {
        // The bob is at (0, -2) and its anchor at (0, 1), which puts the hinge point at (0, -1). A
        // segment ending there counts as the joint's line.
        if (std::fabs(s.second.x) < 1e-3f && std::fabs(s.second.y + 1.0f) < 0.05f) jointDrawn = true;
    }
    EXPECT_TRUE(jointDrawn) << "a line to the hinge point above the bob";
}

}  // namespace
}  // namespace physicstest

// Local/world transform math, re-parenting and sibling order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Rotation by sine and cosine leaves small float errors, so positions are compared with a
// tolerance; the angle checks use a wider 1e-3.
constexpr float kEps = 1e-4f;

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, kEps) << what;
    EXPECT_NEAR(a.y, b.y, kEps) << what;
    EXPECT_NEAR(a.z, b.z, kEps) << what;
}

// Moves angles above 180 to the negative side, so that tests can state signed degrees: 315 becomes
// -45 and 190 becomes -170, while 180 itself stays.
float ZAngle(const Quaternion& q) {
    float z = q.eulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
}

class TransformTest : public ::testing::Test {
protected:
    // The scene is kept as a plain pointer for RootNames; the fixture does not delete it.
    void SetUp() override { scene = SceneManager::CreateScene("Test"); }
    GameObject* Make(const char* name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        // Passing false keeps the local pose, so a new child starts at its parent's origin
        // whatever the parent's pose. Without a parent the object stays a scene root.
        if (parent) go->transform()->SetParent(parent, false);
        return go;
    }
    std::vector<std::string> Names(const std::vector<Transform*>& ts) {
        std::vector<std::string> out;
        for (Transform* t : ts) out.push_back(t->name());
        return out;
    }
    std::vector<std::string> RootNames() {
        std::vector<std::string> out;
        for (GameObject* g : scene->GetRootGameObjects()) out.push_back(g->name);
        return out;
    }
    Engine engine;
    Scene* scene = nullptr;
};

// One parent and child pair with angles in degrees about z. The expected position is the child's
// local position scaled by the parent, then rotated, then shifted by the parent's position.
struct PoseCase {
    const char* name;
    Vector3 parentPos;
    float parentDeg;
    Vector3 parentScale;
    Vector3 childLocal;
    float childDeg;
    Vector3 expectedWorld;
    float expectedWorldDeg;
};

// Does not derive from TransformTest, so the test body makes its own engine and scene.
class TransformPoseTest : public ::testing::TestWithParam<PoseCase> {};

}  // namespace

TEST_P(TransformPoseTest, ChildWorldPoseFollowsParentRotationAndScale) {
    const PoseCase& c = GetParam();
    Engine engine;
    SceneManager::CreateScene("Test");
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    // Parented before the poses are set, so the values given to the child are relative to the
    // parent from the start.
    child->transform()->SetParent(parent->transform(), false);
    parent->transform()->SetLocalPosition(c.parentPos);
    parent->transform()->SetLocalEulerAngles({0, 0, c.parentDeg});
    parent->transform()->SetLocalScale(c.parentScale);
    child->transform()->SetLocalPosition(c.childLocal);
    child->transform()->SetLocalEulerAngles({0, 0, c.childDeg});

    ExpectNear(child->transform()->position(), c.expectedWorld, "position");
    EXPECT_NEAR(ZAngle(child->transform()->rotation()), c.expectedWorldDeg, 1e-3f);
    ExpectNear(parent->transform()->InverseTransformPoint(child->transform()->position()), c.childLocal, "inverse");

    // Setting the world pose back gives the same local pose.
    const Vector3 world = child->transform()->position();
    // Moving one unit away first makes the second call a real change, so the local position has to
    // be worked out again from the world one.
    child->transform()->SetPosition(world + Vector3(1, 0, 0));
    child->transform()->SetPosition(world);
    ExpectNear(child->transform()->localPosition(), c.childLocal, "round trip");
}

// RotatedAndScaled: {1,0,0} scaled by 2 is {2,0,0}, turned by 90 degrees {0,2,0}, and shifted
// {10,2,0}, with an angle of 90 + 30 = 120. Rotated180: {2,1,0} turns into {-2,-1,0} and lands at
// {-3,-2,0}; its 190 degrees read as -170. The names become test names, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Poses, TransformPoseTest,
    ::testing::Values(PoseCase{"Translated", {10, 5, 0}, 0, {1, 1, 1}, {1, 2, 0}, 0, {11, 7, 0}, 0},
                      PoseCase{"Rotated90", {10, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, 0, {10, 1, 0}, 90},
                      PoseCase{"RotatedAndScaled", {10, 0, 0}, 90, {2, 2, 1}, {1, 0, 0}, 30, {10, 2, 0}, 120},
                      PoseCase{"NonUniformScale", {0, 0, 0}, 0, {2, 3, 1}, {1, 1, 0}, -45, {2, 3, 0}, -45},
                      PoseCase{"Rotated180", {-1, -1, 0}, 180, {1, 1, 1}, {2, 1, 0}, 10, {-3, -2, 0}, -170}),
    [](const ::testing::TestParamInfo<PoseCase>& info) { return std::string(info.param.name); });

TEST_F(TransformTest, LossyScaleIsTheProductUpTheChain) {
    GameObject* a = Make("A");
    GameObject* b = Make("B", a->transform());
    GameObject* c = Make("C", b->transform());
    a->transform()->SetLocalScale({2, 2, 1});
    b->transform()->SetLocalScale({0.5f, 3, 1});
    c->transform()->SetLocalScale({4, 1, 1});
    // Multiplied per axis: x is 2 * 0.5 * 4 = 4, y is 2 * 3 * 1 = 6.
    ExpectNear(c->transform()->lossyScale(), {4, 6, 1}, "lossy");
}

TEST_F(TransformTest, SetParentKeepingWorldPose) {
    GameObject* parent = Make("P");
    parent->transform()->SetPosition({5, 5, 0});
    parent->transform()->SetEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 1});
    GameObject* child = Make("C");
    child->transform()->SetPosition({7, 5, 0});
    child->transform()->SetEulerAngles({0, 0, 30});

    child->transform()->SetParent(parent->transform(), true);
    ExpectNear(child->transform()->position(), {7, 5, 0}, "world position kept");
    EXPECT_NEAR(ZAngle(child->transform()->rotation()), 30, 1e-3f);
    // The parent doubles x and y, so the child's local scale has to drop to 0.5 there.
    ExpectNear(child->transform()->lossyScale(), {1, 1, 1}, "world scale kept");
    // The world offset from the parent is {2,0,0}. Undoing the 90 degree turn gives {0,-2,0}, and
    // dividing by the scale of 2 gives {0,-1,0}. The local angle is likewise 30 - 90 = -60.
    ExpectNear(child->transform()->localPosition(), {0, -1, 0}, "local in the rotated, scaled parent");
    EXPECT_NEAR(ZAngle(child->transform()->localRotation()), -60, 1e-3f);

    // Back to the root, still where it was.
    child->transform()->SetParent(nullptr, true);
    ExpectNear(child->transform()->position(), {7, 5, 0}, "world kept at root");
    ExpectNear(child->transform()->localPosition(), {7, 5, 0}, "local = world at root");
}

TEST_F(TransformTest, SetParentKeepingLocalPose) {
    GameObject* parent = Make("P");
    parent->transform()->SetPosition({5, 0, 0});
    GameObject* child = Make("C");
    child->transform()->SetPosition({1, 1, 0});
    child->transform()->SetParent(parent->transform(), false);
    ExpectNear(child->transform()->localPosition(), {1, 1, 0}, "local kept");
    // The same local {1,1,0} is now measured from {5,0,0}, hence {6,1,0}.
    ExpectNear(child->transform()->position(), {6, 1, 0}, "world moved");
}

TEST_F(TransformTest, ReparentingMovesBetweenChildListsAndSceneRoots) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    GameObject* c = Make("C");
    EXPECT_THAT(RootNames(), ElementsAre("A", "B", "C"));
    c->transform()->SetParent(a->transform());
    EXPECT_THAT(RootNames(), ElementsAre("A", "B"));
    EXPECT_THAT(Names(a->transform()->children()), ElementsAre("C"));
    c->transform()->SetParent(b->transform());
    // An object sits in one list at a time, so the old parent must let go of it.
    EXPECT_TRUE(a->transform()->children().empty());
    EXPECT_THAT(Names(b->transform()->children()), ElementsAre("C"));
    EXPECT_TRUE(c->transform()->IsChildOf(b->transform()));
    EXPECT_EQ(c->transform()->root(), b->transform());
    c->transform()->SetParent(nullptr);
    // Returning to the root puts C at the end of the root list.
    EXPECT_THAT(RootNames(), ElementsAre("A", "B", "C"));
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
    GameObject* a = Make("A");
    GameObject* b = Make("B", a->transform());
    // Accepting this would make a loop of parents, and a walk up to the root would never end. The
    // call leaves both links as they were; an object as its own parent is refused likewise.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
    a->transform()->SetParent(a->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
}

TEST_F(TransformTest, SiblingOrderOfChildren) {
    GameObject* p = Make("P");
    for (const char* n : {"A", "B", "C", "D"}) Make(n, p->transform());
    Transform* t = p->transform();
    EXPECT_THAT(Names(t->children()), ElementsAre("A", "B", "C", "D"));
    EXPECT_EQ(t->Find("C")->GetSiblingIndex(), 2);

    t->Find("D")->SetAsFirstSibling();
    EXPECT_THAT(Names(t->children()), ElementsAre("D", "A", "B", "C"));
    t->Find("D")->SetAsLastSibling();
    EXPECT_THAT(Names(t->children()), ElementsAre("A", "B", "C", "D"));
    // The index is the place after the move: without A the list is B, C, D, and inserting at 2
    // gives B, C, A, D.
    t->Find("A")->SetSiblingIndex(2);
    EXPECT_THAT(Names(t->children()), ElementsAre("B", "C", "A", "D"));
    t->Find("B")->SetSiblingIndex(99);  // clamped
    EXPECT_THAT(Names(t->children()), ElementsAre("C", "A", "D", "B"));
    EXPECT_EQ(t->GetChild(1)->name(), "A");
    // Reading past the end gives null; it is not clamped the way SetSiblingIndex is.
    EXPECT_EQ(t->GetChild(4), nullptr);
}

TEST_F(TransformTest, SiblingOrderOfSceneRoots) {
    GameObject* a = Make("A");
    Make("B");
    GameObject* c = Make("C");
    c->transform()->SetSiblingIndex(0);
    EXPECT_THAT(RootNames(), ElementsAre("C", "A", "B"));
    // Roots are ordered and indexed like children, with the scene's root list in place of a
    // parent's.
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    a->transform()->SetAsLastSibling();
    EXPECT_THAT(RootNames(), ElementsAre("C", "B", "A"));
}

TEST_F(TransformTest, FindByNameAndPath) {
    GameObject* root = Make("Root");
    GameObject* cup = Make("Cup", root->transform());
    GameObject* arrow = Make("Arrow", cup->transform());
    // A second "Arrow" directly under the root, so the path below has to go through Cup to reach
    // the right one.
    Make("Arrow", root->transform());
    EXPECT_EQ(root->transform()->Find("Cup/Arrow"), arrow->transform());
    EXPECT_EQ(root->transform()->Find("Cup"), cup->transform());
    EXPECT_EQ(root->transform()->Find("Cup/Nope"), nullptr);
    EXPECT_EQ(root->transform()->Find("Nope"), nullptr);
}

TEST_F(TransformTest, ChangesMarkTheSubtree) {
    GameObject* p = Make("P");
    GameObject* c = Make("C", p->transform());
    // Creating and parenting may already have set the flag, so it is cleared to make the check
    // below depend on the parent's move alone.
    c->transform()->hasChanged = false;
    const uint64_t stamp = c->transform()->changeStamp();
    p->transform()->SetPosition({1, 0, 0});
    EXPECT_TRUE(c->transform()->hasChanged);
    // The child's local pose did not change, yet its world pose did, so the mark has to travel
    // down the tree. The stamp only grows, so a reader can compare it with a saved value without
    // resetting anything.
    EXPECT_GT(c->transform()->changeStamp(), stamp);
}

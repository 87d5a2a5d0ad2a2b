// Joints: chains that hold or break, break callbacks, infinite limits, disabling, and the
// other joint kinds keeping what they promise.
#include <box2d/b2_joint.h>

#include <cmath>
#include <limits>

#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physicstest {
namespace {

constexpr int kLinks = 10;
constexpr float kLinkLength = 0.3f;

class JointTest : public PhysicsFixture {
protected:
    // A chain hanging from the world at (0, 0): links of 1 kg joined by hinges; the middle joint
    // (index kLinks / 2) is the weak one, as the game's chains have it.
    void MakeChain(float breakForce, float weakBreakForce, float linkMass = 1.0f) {
        for (int i = 0; i < kLinks; ++i) {
            GameObject* link = Make("Link" + std::to_string(i), {0.0f, -kLinkLength * (i + 0.5f)});
            auto* rb = link->AddComponent<Rigidbody2D>();
            rb->SetMass(linkMass);
            link->AddComponent<BoxCollider2D>()->SetSize({0.1f, kLinkLength});
            auto* hinge = link->AddComponent<HingeJoint2D>();
            hinge->SetAnchor({0.0f, kLinkLength * 0.5f});
            if (i > 0) hinge->SetConnectedBody(links.back()->GetComponent<Rigidbody2D>());
            hinge->SetBreakForce(i == kLinks / 2 ? weakBreakForce : breakForce);
            logs.push_back(link->AddComponent<ContactLog>());
            links.push_back(link);
            hinges.push_back(hinge);
        }
    }
    // A heavy weight hung under the last link by an unbreakable hinge.
    GameObject* HangLoad(float mass) {
        GameObject* load = Make("Load", {0.0f, -kLinkLength * kLinks - 0.25f});
        auto* rb = load->AddComponent<Rigidbody2D>();
        rb->SetMass(mass);
        load->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
        auto* hinge = load->AddComponent<HingeJoint2D>();
        hinge->SetAnchor({0.0f, 0.25f});
        hinge->SetConnectedBody(links.back()->GetComponent<Rigidbody2D>());
        return load;
    }
    int TotalBreaks() const {
        int n = 0;
        for (ContactLog* l : logs) n += static_cast<int>(l->jointBreaks.size());
        return n;
    }

    std::vector<GameObject*> links;
    std::vector<HingeJoint2D*> hinges;
    std::vector<ContactLog*> logs;
};

TEST_F(JointTest, AHangingChainHoldsUnderItsOwnWeight) {
    MakeChain(1000.0f, 700.0f);
    Steps(150);
    EXPECT_EQ(TotalBreaks(), 0);
    EXPECT_EQ(world->jointCount(), kLinks);
    const float bottom = links.back()->transform()->position().y;
    EXPECT_NEAR(bottom, -kLinkLength * (kLinks - 0.5f), 0.05f);
    // The top joint carries the whole chain.
    EXPECT_NEAR(hinges[0]->reactionForce().magnitude(), kLinks * 9.81f, 2.0f);
}

TEST_F(JointTest, AHeavyLoadBreaksExactlyOneJointWithOneCallback) {
    MakeChain(1000.0f, 700.0f);
    Steps(50);
    HangLoad(80.0f);  // the weak joint carries 85 kg (834 N), the top one 90 kg (883 N)
    Steps(150);
    EXPECT_EQ(TotalBreaks(), 1);
    ASSERT_EQ(logs[kLinks / 2]->jointBreaks.size(), 1u);
    EXPECT_EQ(logs[kLinks / 2]->jointBreaks[0], hinges[kLinks / 2]);  // identity only: it is destroyed now
    EXPECT_EQ(links[kLinks / 2]->GetComponent<HingeJoint2D>(), nullptr) << "a broken joint is destroyed";
    EXPECT_EQ(world->jointCount(), kLinks);  // 10 links + load - the broken one
    EXPECT_LT(links.back()->transform()->position().y, -10.0f) << "the lower half fell";
    EXPECT_NEAR(links[kLinks / 2 - 1]->transform()->position().y, -kLinkLength * (kLinks / 2 - 0.5f), 0.1f);
}

TEST_F(JointTest, AnInfiniteBreakForceNeverBreaks) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    MakeChain(inf, inf, 20.0f);  // heavy links: Box2D chains stretch under big mass ratios
    HangLoad(300.0f);
    Steps(150);
    EXPECT_EQ(TotalBreaks(), 0);
    EXPECT_EQ(world->jointCount(), kLinks + 1);
    EXPECT_GT(hinges[0]->reactionForce().magnitude(), 4000.0f) << "about 4900 N: the force is there, the limit is not";
    EXPECT_GT(links.back()->transform()->position().y, -kLinkLength * kLinks - 0.1f) << "and the chain holds";
}

TEST_F(JointTest, ADisabledJointLetsGoAndComesBack) {
    MakeChain(1000.0f, 700.0f);
    Steps(10);
    hinges[3]->SetBreakForce(0.0f);
    hinges[3]->SetEnabled(false);  // as a chain does when it breaks as a whole
    Steps(20);
    EXPECT_EQ(TotalBreaks(), 0) << "a disabled joint does not break";
    EXPECT_EQ(world->jointCount(), kLinks - 1);
    EXPECT_LT(links[3]->transform()->position().y, -kLinkLength * 3.5f - 0.5f);
    hinges[3]->SetBreakForce(std::numeric_limits<float>::infinity());
    hinges[3]->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(world->jointCount(), kLinks);
    EXPECT_NE(hinges[3]->box2dJoint(), nullptr);
}

TEST_F(JointTest, DestroyingALinkRemovesItsJointsCleanly) {
    MakeChain(1000.0f, 700.0f);
    Steps(10);
    Destroy(links[4]);
    Steps(1);
    // Its own joint went with it; the next link's joint lost its body and stays out.
    EXPECT_EQ(world->jointCount(), kLinks - 2);
    EXPECT_EQ(hinges[5]->box2dJoint(), nullptr);
    Steps(30);
    EXPECT_LT(links[5]->transform()->position().y, -3.0f);
}

TEST_F(JointTest, OtherJointKindsKeepTheirPromises) {
    // A rod from the world: the bob keeps its distance while it swings.
    GameObject* bob = Make("Bob", {1.0f, 0.0f});
    bob->AddComponent<Rigidbody2D>();
    bob->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
    auto* rod = bob->AddComponent<DistanceJoint2D>();
    rod->SetConnectedAnchor({0.0f, 0.0f});
    rod->SetAutoConfigureConnectedAnchor(false);
    // A weld: the plate keeps its offset and angle to its carrier.
    GameObject* carrier = Make("Carrier", {5.0f, 0.0f});
    auto* crb = carrier->AddComponent<Rigidbody2D>();
    crb->SetGravityScale(0.0f);
    crb->SetAngularVelocity(90.0f);
    carrier->AddComponent<BoxCollider2D>();
    GameObject* plate = Make("Plate", {6.0f, 0.0f});
    plate->AddComponent<Rigidbody2D>()->SetGravityScale(0.0f);
    plate->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
    plate->AddComponent<FixedJoint2D>()->SetConnectedBody(crb);
    // A spring from the world, stretched down by gravity and pulled back up.
    GameObject* weight = Make("Weight", {-5.0f, -1.0f});
    weight->AddComponent<Rigidbody2D>();
    weight->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
    auto* spring = weight->AddComponent<SpringJoint2D>();
    spring->SetAutoConfigureConnectedAnchor(false);
    spring->SetConnectedAnchor({-5.0f, 0.0f});
    spring->SetFrequency(2.0f);
    spring->SetDampingRatio(0.7f);

    float lowestWeight = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        EXPECT_NEAR(Vector2::Distance(bob->transform()->position(), Vector2{0, 0}), 1.0f, 0.02f);
        lowestWeight = std::min(lowestWeight, weight->transform()->position().y);
    }
    EXPECT_LT(bob->transform()->position().y, -0.5f) << "it swung down";
    const Vector2 arm = Vector2(plate->transform()->position()) - Vector2(carrier->transform()->position());
    EXPECT_NEAR(arm.magnitude(), 1.0f, 0.02f);
    EXPECT_NEAR(std::remainder(plate->GetComponent<Rigidbody2D>()->rotation() - crb->rotation(), 360.0f), 0.0f, 1.0f);
    EXPECT_GT(std::fabs(crb->rotation()), 20.0f) << "the pair turned";
    // 1 kg on a 2 Hz spring: k = m (2 pi f)^2, so it settles m g / k below its rest length.
    const float sag = 9.81f / std::pow(2.0f * 3.14159265f * 2.0f, 2.0f);
    EXPECT_LT(lowestWeight, -1.0f - 0.5f * sag) << "the spring stretched";
    EXPECT_NEAR(weight->transform()->position().y, -1.0f - sag, 0.01f) << "and holds the weight";
    EXPECT_FLOAT_EQ(spring->distance(), 1.0f) << "rest length taken from the anchors";
}

}  // namespace
}  // namespace physicstest

// Chains on the real physics: break forces by joint index and build, first-line chains, one
// break per run however many joints give way, the score multiplier, the shrinking links, the
// camera shake, and the copies the level manager makes of every chain.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VirtualCamera.h"
#include "game/gameplay/chains/ChainManager.h"
#include "game/gameplay/chains/JointExtension.h"
#include "game/gameplay/moving/CinemachineShaker.h"
#include "tests/game/gameplay/BoardTestWorld.h"

namespace {

// Builds chains of hinged links and breaks them both by load in the physics step and by direct
// calls. BuildChain assembles a chain under an inactive root and activates it last, after which
// its joints and break forces can be read at once. A break clears isWaitingForBreaking, adds one
// to the manager's count, multiplies the shared score, frees and shrinks the links and shakes the
// camera. The manager, the score and the camera shaker belong to the fixture, so chains in one
// test share them. Infinity is the break force expected of first-line joints.
constexpr float kInf = std::numeric_limits<float>::infinity();

class ChainManagerTest : public BoardTestWorld {
protected:
    // The manager and the shaker are in place and have had a frame before a test builds its first
    // chain, since a break reports to both.
    void SetUp() override {
        BoardTestWorld::SetUp();
        MakeManager(10);
        auto* cam = Make("VirtualCamera");
        cam->AddComponent<engine::VirtualCamera>();
        shaker = cam->AddComponent<CameraUtil::CinemachineShaker>();
        Frame();
    }

    /// A chain of `links` links of `mass` kg in a row along x; the first hangs from the world at
    /// its own centre, each next one from the one before. `configure` sets the editor fields.
    ChainManager* BuildChain(int links, float mass, const std::function<void(ChainManager&)>& configure = {}) {
        auto* root = Make("Chain");
        // The root stays inactive until fields and links are complete, so the chain does not set
        // itself up from a half-built row.
        root->SetActive(false);
        auto* chain = root->AddComponent<ChainManager>();
        chain->scoreValue = score;
        if (configure) configure(*chain);
        engine::Rigidbody2D* previous = nullptr;
        for (int i = 0; i < links; ++i) {
            auto* link = Make("Link" + std::to_string(i), root);
            link->transform()->SetPosition({0.5f * static_cast<float>(i), 0.0f, 0.0f});
            auto* body = link->AddComponent<engine::Rigidbody2D>();
            body->SetMass(mass);
            link->AddComponent<engine::BoxCollider2D>()->SetSize({0.4f, 0.1f});
            auto* hinge = link->AddComponent<engine::HingeJoint2D>();
            // Null for the first link, which ties it to the world instead of to another body.
            hinge->SetConnectedBody(previous);
            link->AddComponent<Script::JointExtension>();
            previous = body;
        }
        // Tests read the joints and the label right after this call without running a frame, so
        // everything the chain needs must be set before this line.
        root->SetActive(true);
        return chain;
    }

    int BreakCount() const { return manager->jointBreakEventCount.Value(); }

    std::vector<float> BreakForces(const ChainManager& chain) const {
        std::vector<float> out;
        // A joint that is gone reads as -1, which cannot be mistaken for a real force.
        for (const auto& j : chain.joints) out.push_back(j ? j->breakForce() : -1.0f);
        return out;
    }

    std::shared_ptr<FloatVariable> score = std::make_shared<FloatVariable>();
    CameraUtil::CinemachineShaker* shaker = nullptr;
};

struct ForceCase {
    int joints;
    bool devBuild;
    bool firstLine;
    std::vector<float> expected;
};

TEST_F(ChainManagerTest, BreakForcesFollowTheJointIndexTheBuildAndTheFirstLine) {
    // The weak joint sits at index count / 2 in whole numbers: 5 and 4 joints give index 2, 2
    // joints give 1, and a lone joint gives 0 and is itself the weak one. The 700 is the weak
    // force left at its default. A dev build puts 1000 on all joints in place of both values, and
    // a first-line chain is infinite in either build.
    const std::vector<ForceCase> cases = {
        {5, false, false, {1500, 1500, 700, 1500, 1500}},
        {4, false, false, {1500, 1500, 700, 1500}},
        {2, false, false, {1500, 700}},
        {1, false, false, {700}},
        {4, true, false, {1000, 1000, 1000, 1000}},
        {3, false, true, {kInf, kInf, kInf}},
        {3, true, true, {kInf, kInf, kInf}},
    };
    for (const ForceCase& c : cases) {
        Moravel::BuildTools::BuildSetting::SetDevOverride(c.devBuild);
        ChainManager* chain = BuildChain(c.joints, 1.0f, [&](ChainManager& m) {
            m.breakForce = 1500.0f;
            m.isFirstLine = c.firstLine;
        });
        EXPECT_EQ(BreakForces(*chain), c.expected)
            << c.joints << " joints, dev " << c.devBuild << ", first line " << c.firstLine;
        EXPECT_TRUE(chain->isWaitingForBreaking);
    }
}

struct HangCase {
    const char* name;
    bool devBuild;
    bool firstLine;
    float mass;  // a single link hangs from the world: the joint carries mass x 9.81 N
    bool breaks;
};

TEST_F(ChainManagerTest, AHangingLinkBreaksOnlyAboveItsBreakForce) {
    // A lone joint is the weak one, so the release limit is 700 N: 60 x 9.81 = 588.6 holds and 80
    // x 9.81 = 784.8 breaks. In a dev build the limit is 1000 N, so 784.8 holds and 120 x 9.81 =
    // 1177.2 breaks.
    const std::vector<HangCase> cases = {
        {"release, weak joint holds 588 N", false, false, 60.0f, false},
        {"release, weak joint gives at 785 N", false, false, 80.0f, true},
        {"dev build holds 785 N", true, false, 80.0f, false},
        {"dev build gives at 1177 N", true, false, 120.0f, true},
        {"first line never breaks by force", false, true, 500.0f, false},
        {"first line never breaks by force in dev builds", true, true, 500.0f, false},
    };
    int expectedBreaks = 0;
    for (const HangCase& c : cases) {
        Moravel::BuildTools::BuildSetting::SetDevOverride(c.devBuild);
        ChainManager* chain = BuildChain(1, c.mass, [&](ChainManager& m) { m.isFirstLine = c.firstLine; });
        // The handle is taken before the physics runs, because a joint that breaks is destroyed
        // and the handle then turns empty. That is why the check below accepts either an empty
        // handle or a broken joint.
        engine::Handle<engine::Joint2D> joint = chain->joints.front();
        RunFor(0.2f);
        EXPECT_EQ(!chain->isWaitingForBreaking, c.breaks) << c.name;
        if (c.breaks) ++expectedBreaks;
        // The manager lives through all the cases, so its count adds up and is compared with a
        // running total.
        EXPECT_EQ(BreakCount(), expectedBreaks) << c.name;
        EXPECT_EQ(!joint || joint->broken(), c.breaks) << c.name;
        // The chain is removed, and a frame run to carry that out, so it cannot collide with the
        // next one, which is built in the same place.
        engine::Destroy(chain->gameObject());
        Frame();
    }
}

TEST_F(ChainManagerTest, JointsGivingWayInTheSameStepBreakTheChainOnce) {
    ChainManager* chain = BuildChain(4, 1.0f, [](ChainManager& m) {
        // Both limits have to be lowered, the ordinary and the weak one. At 0.01 N they lie far
        // below the 9.81 N that a single link weighs, so several joints fail together.
        m.breakForce = 0.01f;
        m.weakBreakForce = 0.01f;
    });
    // A copy of the handles, so the count below does not depend on what the chain does with its
    // own list when it breaks.
    std::vector<engine::Handle<engine::Joint2D>> joints = chain->joints;
    engine.RunUntil([&] { return !chain->isWaitingForBreaking; }, 10);
    int broken = 0;
    for (const auto& j : joints) broken += !j || j->broken();  // a broken joint is destroyed at the end of the frame
    EXPECT_GE(broken, 2) << "the case needs several joints breaking in one step";
    EXPECT_EQ(BreakCount(), 1);
    RunFor(0.5f);
    EXPECT_EQ(BreakCount(), 1) << "a broken chain never counts again";
}

TEST_F(ChainManagerTest, MultipliersReplaceEachOtherOnTheScoreAtTheWin) {
    score->RuntimeValue = 40.0f;
    ChainManager* first = BuildChain(3, 1.0f, [](ChainManager& m) {
        m.isFirstLine = true;
        m.scoreMultiplyer = 2.0f;
    });
    // This chain is not first-line but carries little weight, and no frame is run, so only the
    // calls below can break it.
    ChainManager* second = BuildChain(3, 1.0f, [](ChainManager& m) { m.scoreMultiplyer = 3.0f; });

    first->BreakWholeJoints();
    EXPECT_FLOAT_EQ(score->InitialValue, 40.0f);
    EXPECT_FLOAT_EQ(score->RuntimeValue, 80.0f);
    second->OnBreakChain();
    // The second multiplier works on the 40 kept in InitialValue: 40 x 3 = 120, not 80 x 3 = 240.
    EXPECT_FLOAT_EQ(score->RuntimeValue, 120.0f);
    EXPECT_EQ(BreakCount(), 2);

    // Each chain gets the call that the other one had before, so the once-per-run rule is held
    // across both ways of breaking.
    second->OnBreakChain();
    first->BreakWholeJoints();
    EXPECT_FLOAT_EQ(score->RuntimeValue, 120.0f) << "each chain breaks once per run";
    EXPECT_EQ(BreakCount(), 2);
}

TEST_F(ChainManagerTest, ABreakFreesAndShrinksEveryLinkAndShakesTheCamera) {
    ChainManager* chain = BuildChain(3, 1.0f, [](ChainManager& m) { m.isFirstLine = true; });
    std::vector<engine::Handle<engine::Joint2D>> joints = chain->joints;
    // Kinematic links stay where they are during the wait, and they make the later check for
    // Dynamic prove that the break itself changed the body type.
    for (const auto& j : joints) j->GetComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    RunFor(0.2f);

    chain->BreakWholeJoints();
    Frame();
    EXPECT_GT(shaker->GetComponent<engine::VirtualCamera>()->noise.amplitudeGain, 0.9f) << "a shake of 1 has begun";
    for (const auto& j : joints) {
        // Joints freed by a call are switched off and kept, unlike those broken by force, so the
        // handles must still be valid here.
        ASSERT_TRUE(j);
        EXPECT_FALSE(j->enabled());
        EXPECT_EQ(j->breakForce(), 0.0f);
        EXPECT_EQ(j->GetComponent<engine::Rigidbody2D>()->bodyType(), engine::RigidbodyType2D::Dynamic);
        EXPECT_LT(j->transform()->localScale().x, 1.0f);
    }
    const float fallenFrom = joints[1]->transform()->position().y;
    // Enough time for the shrink to reach 0. A free fall of 1.05 s covers about 5.4 units at 9.81,
    // so the 0.5 asked for below leaves wide room.
    RunFor(1.05f);
    for (const auto& j : joints) EXPECT_NEAR(j->transform()->localScale().x, 0.0f, 1e-6f);
    EXPECT_LT(joints[1]->transform()->position().y, fallenFrom - 0.5f) << "the links fall free";
}

TEST_F(ChainManagerTest, InitMakesTheChainWholeAndLabelsItsMultiplier) {
    struct LabelCase {
        float multiplier;
        const char* label;
    };
    for (const LabelCase c : {LabelCase{2.0f, "x2"}, LabelCase{1.5f, "x1.5"}, LabelCase{10.0f, "x10"}}) {
        auto* labelGo = Make("Label");
        auto* text = labelGo->AddComponent<engine::TextMesh>();
        ChainManager* chain = BuildChain(2, 1.0f, [&](ChainManager& m) {
            m.scoreMultiplyer = c.multiplier;
            // The label has to be assigned while the chain is still inactive, since its text is
            // checked straight after the build.
            m.scoreText = text;
        });
        EXPECT_EQ(text->text, c.label);
        chain->OnBreakChain();
        EXPECT_FALSE(chain->isWaitingForBreaking);
        // The link is moved far away so that Init has something to undo: it must return to 0.5 on
        // x, where BuildChain put the link with index 1.
        chain->joints[1]->transform()->SetPosition({9.0f, 9.0f, 0.0f});
        chain->Init();
        EXPECT_TRUE(chain->isWaitingForBreaking);
        EXPECT_EQ(chain->joints[1]->transform()->position(), (engine::Vector3{0.5f, 0.0f, 0.0f}));
    }
}

TEST_F(ChainManagerTest, ACopyOfAChainHoldsItsOwnJoints) {
    ChainManager* original = BuildChain(3, 1.0f, [](ChainManager& m) {
        m.isFirstLine = true;
        m.scoreMultiplyer = 4.0f;
    });
    engine::GameObject* copyGo = engine::GameObject::Instantiate(*original->gameObject());
    auto* copy = copyGo->GetComponent<ChainManager>();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isFirstLine);
    EXPECT_EQ(copy->scoreMultiplyer, 4.0f);
    // The score is shared, not duplicated: original and copy point to the same variable.
    EXPECT_EQ(copy->scoreValue, score);
    ASSERT_EQ(copy->joints.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // If the copy kept the original's handles, breaking it would free the wrong links. Both
        // directions are checked: from the chain to its joints, and from each joint's extension
        // back to the chain.
        EXPECT_TRUE(copy->joints[i]->transform()->IsChildOf(copyGo->transform()));
        auto* ext = copy->joints[i]->GetComponent<Script::JointExtension>();
        ASSERT_NE(ext, nullptr);
        EXPECT_EQ(ext->chainManager.get(), copy);
    }
    copy->OnBreakChain();
    EXPECT_TRUE(original->isWaitingForBreaking);
}

}  // namespace

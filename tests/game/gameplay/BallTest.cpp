/*
 * Runs balls on a simulated board and checks them from spawning through scaling, bursting,
 * triggers and the black hole to reuse from the pool. The tests advance the engine by spans of
 * time, then read score, mass, scale and the manager's list. Scaling ties these together: score
 * and mass follow the cube of the factor, and in these cases a ball whose scale reaches 4 starts a
 * timed bomb sequence. Init, and a new spawn from the pool, bring a ball back to its starting
 * state.
 */
#include <set>
#include "game/gameplay/ball/Ball.h"

#include <cmath>

#include "engine/core/LayerMask.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/gameplay/shared/ITriggerEnterCustom.h"
#include "tests/game/gameplay/PegfallTestWorld.h"

using DefaultNamespace::Ball;

namespace {

/// A raycast trigger that counts the balls it is handed and marks itself as their last effector,
/// as the multipliers do.
class CountingTrigger : public engine::Component, public Script::CustomTrigger::ITriggerEnterCustom {
public:
    void TriggerEnterByRaycast(Ball* host, const engine::Vector3& position) override {
        ++hits;
        lastPosition = position;
        host->SetLastEffectorAndReEffectDelay(0.1f, gameObject(), true);
    }
    int hits = 0;
    engine::Vector3 lastPosition{};
};

class BallTest : public PegfallTestWorld {
protected:
    void SetUp() override {
        PegfallTestWorld::SetUp();
        Build();
        // The template gets a two-slot look and a trail, as the shipped balls have.
        red = engine::Material::Create(engine::Color::red());
        white = engine::Material::Create(engine::Color::white());
    }

    // The position is the box's centre: at y 2 with height 1 its lower edge is at 1.5. Balls sweep
    // for this layer, so a trigger moved to another one stays silent.
    CountingTrigger* MakeTrigger(const char* name, engine::Vector2 at, engine::Vector2 size) {
        auto* go = engine::GameObject::Create(name);
        go->layer = engine::LayerMask::NameToLayer("Multiplyer");
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return go->AddComponent<CountingTrigger>();
    }

    std::shared_ptr<engine::Material> red, white;
};

}  // namespace

TEST_F(BallTest, ScalingChangesWeightAndMassByTheCube) {
    struct Case {
        float first;
        float factor;
        float score;
        bool bomb;
        int released;
    };
    // Score follows the factor alone, the bomb the final scale: with first 2 and factor 2 the
    // score is 2^3 = 8, while the scale is 4 and starts the bomb. A scale of 3.99 does not. The
    // released counts fit the scale squared with the fraction dropped, 5.5 giving 30 from 30.25.
    for (const Case& c : {Case{1.0f, 0.5f, 0.125f, false, 0}, Case{2.0f, 2.0f, 8.0f, true, 16},
                          Case{1.0f, 5.5f, 166.375f, true, 30}, Case{1.0f, 3.99f, 63.521199f, false, 0}}) {
        SCOPED_TRACE(c.factor);
        Ball* b = AddBall(0.0f);
        // Set on the transform, not through ScaleModify, so the score is still 1 when the factor
        // is applied.
        b->transform()->SetLocalScale(b->firstScale * c.first);
        const float mass = b->cachedRigidBody2D->mass();
        b->ScaleModify(c.factor);
        EXPECT_NEAR(b->score, c.score, 1e-3f);
        EXPECT_NEAR(b->cachedRigidBody2D->mass(), mass * c.factor * c.factor * c.factor, 1e-3f);
        EXPECT_NEAR(b->transform()->localScale().x, c.first * c.factor, 1e-5f);
        EXPECT_EQ(bool(b->BombSequence()), c.bomb);
        if (c.bomb) {
            EXPECT_EQ(b->onBombBallCount, c.released);
        }
        // Empties the board, so that no ball of this case stays for the next.
        manager->ClearBall();
    }
}

TEST_F(BallTest, ABombOfScaleFourBurstsIntoSixteenBalls) {
    Ball* bomb = AddBall(0.0f);
    bomb->ScaleModify(2.0f);
    bomb->ScaleModify(2.0f);
    ASSERT_TRUE(bomb->BombSequence());
    EXPECT_EQ(bomb->onBombBallCount, 16);
    // Starting the sequence releases nothing yet. The two runs below place the burst between 0.9
    // and 1.1 seconds after it.
    EXPECT_EQ(manager->BallList().size(), 1u);
    engine.RunFor(0.9f);
    EXPECT_TRUE(engine::ObjectPool::IsSpawned(bomb->gameObject()));
    EXPECT_EQ(bomb->transform()->localScale().x, 4.0f);
    engine.RunFor(0.2f);
    // The bomb is gone; the pool may hand its object out again as one of the released balls.
    int released = 0;
    for (const auto& h : manager->BallList()) {
        if (!h || !h->gameObject()->activeInHierarchy()) continue;
        ++released;
        const float s = h->transform()->localScale().x;
        EXPECT_GE(s, 0.75f - 1e-4f);
        EXPECT_LE(s, 1.5f + 1e-4f);
        // A released ball's score matches the cube of its own size: 0.75 gives about 0.42 and 1.5
        // gives 3.375.
        EXPECT_NEAR(h->score, s * s * s, 1e-3f);
        EXPECT_EQ(h->initializeDelay, 1.0f);
    }
    EXPECT_EQ(released, 16);
}

TEST_F(BallTest, ABombThatIsTheOldestEntryAtTheCapKeepsEveryReleasedBall) {
    manager->BallLimitCount = 20;
    Ball* bomb = AddBall(0.0f);
    // Fills the list to the cap behind the bomb, spread over x from -2 to 2, so the burst has to
    // push older entries out.
    for (int i = 0; i < 19; ++i) AddBall(static_cast<float>(i % 5) - 2.0f);
    ASSERT_EQ(manager->BallList().size(), 20u);
    ASSERT_EQ(manager->BallList().front().get(), bomb);
    bomb->ScaleModify(4.0f);  // 16 balls to release
    ASSERT_EQ(bomb->onBombBallCount, 16);
    engine.RunFor(1.1f);

    // The cap holds and every entry is a distinct ball on the board: the 16 released ones and
    // the 4 newest of the others.
    const auto& list = manager->BallList();
    EXPECT_EQ(list.size(), 20u);
    // Holds addresses, so a ball listed twice would bring the size below 20.
    std::set<const Ball*> live;
    int small = 0;
    for (const auto& h : list) {
        ASSERT_TRUE(h);
        EXPECT_TRUE(h->gameObject()->activeInHierarchy()) << h->gameObject()->name;
        live.insert(h.get());
        if (h->initializeDelay == 1.0f) ++small;  // a released ball waits 1 s before it reacts
    }
    EXPECT_EQ(live.size(), 20u);
    EXPECT_EQ(small, 16);
}

TEST_F(BallTest, TheSameTriggerTwiceInARowAffectsTheBallOnce) {
    CountingTrigger* trigger = MakeTrigger("Multiplier", {0.0f, 2.0f}, {4.0f, 1.0f});
    Ball* b = AddBall(0.0f, {0.0f, 2.0f});  // crosses the 1-unit box in half a second
    engine.RunFor(2.0f);
    EXPECT_EQ(trigger->hits, 1);
    EXPECT_EQ(b->lastEffector.get(), trigger->gameObject());
    EXPECT_NEAR(trigger->lastPosition.y, 1.5f, 0.05f);  // the hit point on the box's lower edge
    EXPECT_EQ(trigger->lastPosition.z, 0.0f);
}

TEST_F(BallTest, ACountedBallTriggersNothingAgain) {
    CountingTrigger* trigger = MakeTrigger("Below", {0.0f, -3.0f}, {4.0f, 0.5f});
    Ball* b = AddBall(0.0f, {0.0f, -4.0f});
    // At 4 units per second the ball covers 6 units in 1.5 s, enough to cross the trigger at y -3,
    // so a count of 0 comes from this call.
    b->EffectedByClearChecker(checker->gameObject());
    engine.RunFor(1.5f);
    EXPECT_EQ(trigger->hits, 0);
    b->Init();  // reset: ready again
    // The same drop is repeated from the origin after Init; the hit shows that the trigger was
    // within reach.
    b->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    b->cachedRigidBody2D->SetVelocity({0.0f, -4.0f});
    engine.RunFor(1.5f);
    EXPECT_EQ(trigger->hits, 1);
}

TEST_F(BallTest, ABlackHoleLetsTheBallOutFallingStraightDown) {
    Ball* b = AddBall(0.0f, {1.0f, 1.0f});
    const engine::Vector3 scale = b->transform()->localScale();
    b->StartFallingIntoBlackHole({5.0f, -2.0f, 0.0f}, 0.5f);
    EXPECT_TRUE(b->cachedRigidBody2D->isKinematic());
    engine.RunFor(0.4f);  // past the in-back ease's first swell
    EXPECT_LT(b->transform()->localScale().x, scale.x);
    engine.RunUntil([&] { return !b->BallEffectSequence(); }, 60);
    const engine::Vector3 p = b->transform()->position();
    // The ball may come out anywhere within the given radius of 0.5 around the hole at (5, -2).
    EXPECT_LE(std::hypot(p.x - 5.0f, p.y + 2.0f), 0.5f + 1e-4f);
    EXPECT_EQ(b->transform()->localScale(), scale);
    EXPECT_FALSE(b->cachedRigidBody2D->isKinematic());
    // The velocity it came with, (1, 1), is not given back; it leaves at 3 units per second.
    EXPECT_EQ(b->cachedRigidBody2D->velocity(), engine::Vector2(0.0f, -3.0f));
}

TEST_F(BallTest, ABallReusedFromThePoolStartsFresh) {
    Ball* b = AddBall(0.0f);
    const engine::Vector3 scale = b->transform()->localScale();
    const float mass = b->cachedRigidBody2D->mass();
    // These changes touch scale, mass, score, flag and effector, so a reset that skips one of them
    // shows below.
    b->ScaleModify(1.5f);
    b->isPassingOnBlackHole = true;
    b->SetLastEffectorAndReEffectDelay(0.3f, checker->gameObject(), false);
    manager->DestroyBall(b);
    Ball* again = AddBall(0.0f);
    ASSERT_EQ(again, b);  // the pool hands the same object out again
    EXPECT_EQ(again->transform()->localScale(), scale);
    EXPECT_FLOAT_EQ(again->cachedRigidBody2D->mass(), mass);
    EXPECT_EQ(again->score, 1.0f);
    EXPECT_FALSE(again->lastEffector);
    EXPECT_FALSE(again->isPassingOnBlackHole);
    EXPECT_TRUE(again->isReadyToEffected);
    EXPECT_EQ(again->initializeDelay, 0.3f);  // the delay keeps its last value
}

TEST_F(BallTest, OnlyTriggersOnTheMultiplyerLayerAreSwept) {
    CountingTrigger* other = MakeTrigger("Elsewhere", {0.0f, 2.0f}, {4.0f, 0.5f});
    // Moves the trigger off the layer set by MakeTrigger. Rising at 3 units per second for 1.5 s,
    // the ball still passes through the box at y 2.
    other->gameObject()->layer = 0;
    Ball* b = AddBall(0.0f, {0.0f, 3.0f});
    engine.RunFor(1.5f);
    EXPECT_EQ(other->hits, 0);
    EXPECT_FALSE(b->lastEffector);
}

TEST_F(BallTest, SizeColourAndTrailComeBackWithInit) {
    auto* go = engine::GameObject::Create("LooseBall");
    // Kept inactive until the collider, renderer, trail and colorMaterialIndex are in place, so
    // Ball does not become active on a half-built object.
    go->SetActive(false);
    go->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0.0f);
    auto* circle = go->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(0.25f);
    auto* look = go->AddComponent<engine::MeshRenderer>();
    look->SetSharedMaterials({white, white});
    auto* trailObject = engine::GameObject::Create("Trail");
    trailObject->transform()->SetParent(go->transform());
    auto* trail = trailObject->AddComponent<engine::TrailRenderer>();
    trail->startWidth = 0.4f;
    auto* b = go->AddComponent<Ball>();
    b->colorMaterialIndex = 1;
    go->SetActive(true);
    b->Init();

    // Half size gives half the trail width, 0.4 to 0.2, and an eighth of score and mass, 0.5^3 =
    // 0.125.
    b->ScaleModify(0.5f, red);
    EXPECT_FLOAT_EQ(trail->startWidth, 0.2f);
    EXPECT_FLOAT_EQ(b->score, 0.125f);
    EXPECT_FLOAT_EQ(b->cachedRigidBody2D->mass(), 0.125f);
    EXPECT_EQ(look->sharedMaterials()[1], red);
    EXPECT_EQ(look->sharedMaterials()[0], white);
    circle->SetRadius(0.1f);
    b->ColorMaterialChange(white);
    EXPECT_EQ(look->sharedMaterials()[1], white);
    // White is also the starting look, so red must be set again or the check after Init would pass
    // without any reset.
    b->ColorMaterialChange(red);
    trail->SetEnabled(false);

    b->Init();
    EXPECT_FLOAT_EQ(circle->radius(), 0.25f);
    EXPECT_EQ(look->sharedMaterials()[1], white);
    EXPECT_FLOAT_EQ(trail->startWidth, 0.4f);
    EXPECT_TRUE(trail->enabled());
    EXPECT_FLOAT_EQ(b->cachedRigidBody2D->mass(), 1.0f);
    EXPECT_EQ(b->transform()->localScale(), engine::Vector3(1, 1, 1));

    b->colorMaterialIndex = 5;  // no such slot: reported, nothing changes
    b->ColorMaterialChange(red);
    EXPECT_EQ(look->sharedMaterials()[1], white);
    EXPECT_FALSE(errors.empty());
}

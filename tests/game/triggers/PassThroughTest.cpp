// The zones a ball goes on through: modifiers, black holes, morphers, multipliers, the aligner,
// and the label bounce they share.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody2D.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/triggers/passthrough/BallAligner.h"
#include "game/triggers/passthrough/BallModifier.h"
#include "game/triggers/passthrough/BallMultiplyer.h"
#include "game/triggers/passthrough/Blackhole.h"
#include "game/triggers/passthrough/Morpher.h"
#include "tests/game/triggers/ZoneBoard.h"

using namespace zonetest;
using engine::HapticTypes;
using Script::CustomTrigger::BallModifier;
using Script::CustomTrigger::BallMultiplyer;
using Script::CustomTrigger::Blackhole;
using Script::CustomTrigger::Morpher;

namespace {

// Drives pass-through zones on the board that ZoneBoard builds and reads the outcome from the
// ball, the recorded haptics, the pool and the error list. A zone is created inactive, given its
// fields and then activated, because activation runs Awake. Many tests hand the ball and a hit
// point straight to TriggerEnterByRaycast and check the result before any frame runs. Those about
// falling, timing or re-entry step the engine, so the physics finds the zone itself. Zones mark a
// ball through lastEffector and initializeDelay, which the tests use to tell an action from a mere
// crossing.
class PassThroughTest : public ZoneBoard {
protected:
    /// The object the pool handed out under `parent` for `effect` (null when none).
    static GameObject* SpawnedChild(engine::Transform* parent, const std::string& name) {
        // Looks at direct children only. The IsSpawned test skips an object that has gone back to
        // the pool, so null can also mean that the effect was shown and has already ended.
        for (engine::Transform* c : parent->children()) {
            if (c->gameObject()->name == name && engine::ObjectPool::IsSpawned(c->gameObject())) return c->gameObject();
        }
        return nullptr;
    }

    // The zone comes back inactive so that the caller can still set a material or an effect before
    // Awake. The label reads "x2" whatever the factor is; these tests do not compare its text.
    BallModifier* MakeModifier(float factor, const Vector3& at = {}, Vector2 size = {2.0f, 0.5f}) {
        auto* m = MakeZone<BallModifier>("Modifier", at, size, "x2");
        m->scaleModifier = factor;
        return m;
    }

    /// Lets `ball` fall from `from` (at rest) for `seconds`.
    void DropFrom(Ball* ball, const Vector3& from, float seconds) {
        // SpawnBall leaves gravity off by default, so it is switched on here. The velocity is
        // cleared as well, otherwise a second drop would start with the speed of the first. Scale,
        // lastEffector and initializeDelay stay as they are, which the re-entry test depends on.
        ball->cachedRigidBody2D->SetGravityScale(1.0f);
        ball->cachedRigidBody2D->SetPosition({from.x, from.y});
        ball->cachedRigidBody2D->SetVelocity({0.0f, 0.0f});
        RunSeconds(seconds);
    }
};

}  // namespace

TEST_F(PassThroughTest, RemoverStillShowsEffectBouncesAndPulsesBeforeTheBallGoes) {
    GameObject* fx = MakeEffectTemplate("RemoveFx");
    // Factor 0 makes the modifier a remover: the ball is given back instead of being scaled to
    // nothing.
    BallModifier* remover = MakeModifier(0.0f, {1.0f, 2.0f, 0.0f});
    fields.Object("fx", fx).Set(*remover, "passThroughEffect", {{"ref", "fx"}});
    remover->gameObject()->SetActive(true);
    Ball* ball = SpawnBall({1.0f, 2.0f, 0.0f});

    // The hit point is the top edge of the zone, 2.0 + 0.5 / 2 = 2.25. The effect is expected at y
    // 2.0 further down, so it must take the zone's centre and not this point.
    remover->TriggerEnterByRaycast(ball, {1.0f, 2.25f, 0.0f});

    EXPECT_FALSE(IsLive(ball));
    EXPECT_EQ(haptics.types(), std::vector<HapticTypes>{HapticTypes::MediumImpact});
    EXPECT_TRUE(remover->ScaleEffect()) << "the label bounce runs";
    GameObject* shown = SpawnedChild(remover->transform(), "RemoveFx");
    ASSERT_NE(shown, nullptr) << "the effect sits under the zone";
    EXPECT_EQ(shown->transform()->position(), Vector3(1.0f, 2.0f, 0.0f));

    // The effect goes back to the pool on its own, 5 s of game time later.
    RunSeconds(4.9f);
    EXPECT_TRUE(engine::ObjectPool::IsSpawned(shown));
    // The two runs close in on the 5 s limit: 294 frames (4.9 s) must still show the effect, and
    // 12 more (5.1 s in all) must have returned it.
    RunSeconds(0.2f);
    EXPECT_FALSE(engine::ObjectPool::IsSpawned(shown));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PassThroughTest, FactorOneWithoutMaterialStillSetsDelayAndLastEffector) {
    BallModifier* modifier = MakeModifier(1.0f);
    modifier->gameObject()->SetActive(true);
    Ball* ball = SpawnBall({});
    ball->initializeDelay = 0.1f;
    auto* renderer = ball->GetComponent<engine::MeshRenderer>();
    // Taken by value, so the later comparison is against the list as it was before the zone acted.
    const auto materialsBefore = renderer->sharedMaterials();

    modifier->TriggerEnterByRaycast(ball, {});

    EXPECT_TRUE(IsLive(ball));
    EXPECT_EQ(ball->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(renderer->sharedMaterials(), materialsBefore);
    EXPECT_FLOAT_EQ(ball->score, 1.0f);
    // The ball entered with 0.1, so 0.2 shows that the zone wrote the delay even though it changed
    // neither size nor colour.
    EXPECT_FLOAT_EQ(ball->initializeDelay, 0.2f);
    EXPECT_EQ(ball->lastEffector.get(), modifier->gameObject());
    EXPECT_TRUE(ball->isReadyToEffected);
}

TEST_F(PassThroughTest, ModifierScalesSizeAndWeightAndRecoloursUpToABomb) {
    struct Case {
        float startScale;  // the ball is grown to this first
        float factor;
        bool recolour;
        float scale;
        float score;
        bool bomb;
    };
    // The score is the cube of the scale: 2 x 1.5 gives scale 3 and score 27, 2 x 2 gives scale 4
    // and score 64. The last two rows also fence in the bomb limit, since scale 3 is still an
    // ordinary ball and scale 4 is not.
    const Case cases[] = {
        {1.0f, 2.0f, false, 2.0f, 8.0f, false},
        {1.0f, 0.5f, true, 0.5f, 0.125f, false},
        {2.0f, 1.5f, true, 3.0f, 27.0f, false},
        {2.0f, 2.0f, false, 4.0f, 64.0f, true},  // grows into a bomb
    };
    auto red = engine::Material::Create(engine::Color::red());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startScale << " x " << c.factor);
        BallModifier* modifier = MakeModifier(c.factor);
        if (c.recolour) fields.Asset("mat/red", red).Set(*modifier, "changeColorMat", "mat/red");
        modifier->gameObject()->SetActive(true);
        Ball* ball = SpawnBall({});
        // Growing through ScaleModify keeps score and scale in step; setting the transform alone
        // would leave the score at 1 and spoil the expected cube.
        if (c.startScale != 1.0f) ball->ScaleModify(c.startScale);
        auto* renderer = ball->GetComponent<engine::MeshRenderer>();

        modifier->TriggerEnterByRaycast(ball, {});

        EXPECT_FLOAT_EQ(ball->transform()->localScale().x, c.scale);
        EXPECT_FLOAT_EQ(ball->score, c.score);
        // Slot 1 is the colour slot of the template ball. Without a recolour it must still hold
        // the white face material.
        EXPECT_EQ(renderer->sharedMaterials()[1], c.recolour ? red : face);
        EXPECT_EQ(static_cast<bool>(ball->BombSequence()), c.bomb);
        // The ball is returned before the next row. The modifiers of earlier rows stay at the
        // origin, which does not matter here because the loop steps no frames and calls one zone
        // directly.
        manager->DestroyBall(ball);
    }
}

TEST_F(PassThroughTest, ABallIsNotAffectedTwiceByTheSameZoneUntilAnotherActsOnIt) {
    // A tall modifier keeps the ball inside for many steps; the ball is then lifted back above
    // it and falls through again. Only after crossing another zone does the first act again.
    BallModifier* grow = MakeModifier(1.5f, {0.0f, 0.0f, 0.0f}, {2.0f, 1.5f});
    BallModifier* tint = MakeModifier(1.0f, {0.0f, -4.0f, 0.0f});
    grow->gameObject()->SetActive(true);
    tint->gameObject()->SetActive(true);
    Ball* ball = SpawnBall({0.0f, 2.0f, 0.0f});

    DropFrom(ball, {0.0f, 2.0f, 0.0f}, 1.0f);
    // These bounds prove that the ball is in the gap between the zones. If the fall time or the
    // gravity changed, the checks after it would no longer mean what they say, hence ASSERT.
    ASSERT_LT(ball->transform()->position().y, -1.0f);
    ASSERT_GT(ball->transform()->position().y, -3.5f);
    // One action gives 1.5. Acting again on a later step inside the zone would give 2.25 or more.
    EXPECT_FLOAT_EQ(ball->transform()->localScale().x, 1.5f);

    DropFrom(ball, {0.0f, 2.0f, 0.0f}, 1.0f);  // the same zone again, nothing in between
    EXPECT_FLOAT_EQ(ball->transform()->localScale().x, 1.5f);
    EXPECT_EQ(ball->lastEffector.get(), grow->gameObject());

    // The ball is not moved back up this time, so it falls on from the gap into the thin zone,
    // which becomes its lastEffector and thereby frees it for the first zone.
    RunSeconds(1.0f);  // on through the other zone
    ASSERT_EQ(ball->lastEffector.get(), tint->gameObject());
    DropFrom(ball, {0.0f, 2.0f, 0.0f}, 1.0f);
    // The second growth multiplies the current scale: 1.5 x 1.5 = 2.25.
    EXPECT_FLOAT_EQ(ball->transform()->localScale().x, 2.25f);
    EXPECT_EQ(ball->lastEffector.get(), grow->gameObject());
}

TEST_F(PassThroughTest, MultiplierLetsOutItsCountAndPreparesEveryBall) {
    auto blue = engine::Material::Create(engine::Color::blue());
    for (int count : {1, 2, 3}) {
        SCOPED_TRACE(count);
        manager->ClearBall();
        auto* multi = MakeZone<BallMultiplyer>("Multi", {}, {2.0f, 0.5f}, "x");
        // The count is the total that leaves, with the entering ball included: 1 adds no ball, 3
        // adds two.
        multi->multiplyer = count;
        multi->velocityWhenMultiply = {2.0f, 1.0f};
        multi->changeColorMat = blue;
        multi->gameObject()->SetActive(true);
        Ball* ball = SpawnBall({});

        // The hit point differs from the ball's position at the origin, so the position check
        // below can tell that new balls are placed around the hit point.
        multi->TriggerEnterByRaycast(ball, {0.5f, 0.25f, 0.0f});

        const std::vector<Ball*> out = LiveBalls();
        ASSERT_EQ(static_cast<int>(out.size()), count);
        EXPECT_EQ(out.front(), ball) << "the entering ball goes on as one of them";
        for (Ball* b : out) {
            EXPECT_EQ(b->GetComponent<engine::MeshRenderer>()->sharedMaterials()[1], blue);
            EXPECT_FLOAT_EQ(b->initializeDelay, 1.0f);
            EXPECT_TRUE(b->isReadyToEffected);
            EXPECT_EQ(b->lastEffector.get(), multi->gameObject());
        }
        // Mass 1: the impulse adds (2, 1) to the velocity. The entering ball was at rest; a copy
        // starts at rest or, when the engine copies motion, with the entering ball's velocity.
        const Vector2 impulse{2.0f, 1.0f};
        EXPECT_EQ(ball->cachedRigidBody2D->velocity(), impulse);
        // Starts at 1 because index 0 is the entering ball. The two accepted velocities are (2, 1)
        // and, with copied motion, (4, 2).
        for (std::size_t i = 1; i < out.size(); ++i) {
            const Vector2 v = out[i]->cachedRigidBody2D->velocity();
            EXPECT_TRUE(v == impulse || v == impulse + impulse) << v.x << ", " << v.y;
        }
        // New balls are scattered around the hit point, at most 0.5 sideways and 0.2 up or down.
        // The entering ball is left out, as this bound is about the new ones.
        for (std::size_t i = 1; i < out.size(); ++i) {
            const Vector3 p = out[i]->transform()->position();
            EXPECT_LE(std::abs(p.x - 0.5f), 0.5f);
            EXPECT_LE(std::abs(p.y - 0.25f), 0.2f);
        }
        // The zone has to go before the next count, or two multipliers would lie on the same spot.
        engine::DestroyImmediate(multi->gameObject());
    }
}

TEST_F(PassThroughTest, AHeavyBallThroughATripleKeepsItsWeightAndTheNewOnesWeighOne) {
    auto* multi = MakeZone<BallMultiplyer>("Multi", {0.0f, 0.0f, 0.0f}, {3.0f, 0.5f}, "x3");
    multi->multiplyer = 3;
    multi->gameObject()->SetActive(true);
    Ball* ball = SpawnBall({0.0f, 2.0f, 0.0f}, /*falling=*/true);
    ball->ScaleModify(2.0f);
    ASSERT_FLOAT_EQ(ball->score, 8.0f);

    // The new balls appear in or near the zone and must fall out of it without setting it off. Had
    // one of them counted as a fresh entry, more than three balls would be live below.
    RunSeconds(1.5f);  // falls through, and the three fall on below it

    const std::vector<Ball*> out = LiveBalls();
    ASSERT_EQ(out.size(), 3u) << "none of the balls that left is multiplied again";
    EXPECT_EQ(out[0], ball);
    // The entering ball keeps its scale 2 and so its score 2 x 2 x 2 = 8. The others start at the
    // weight of a plain ball and do not inherit it.
    EXPECT_FLOAT_EQ(out[0]->score, 8.0f);
    EXPECT_FLOAT_EQ(out[1]->score, 1.0f);
    EXPECT_FLOAT_EQ(out[2]->score, 1.0f);
    for (Ball* b : out) EXPECT_LT(b->transform()->position().y, -1.0f);
}

TEST_F(PassThroughTest, MultiplierPulseKindFollowsItsCount) {
    struct Case {
        int count;
        bool hapticOn;
        std::vector<HapticTypes> pulses;
    };
    // Up to 3 balls give a soft pulse, 4 and 5 a medium one, 6 and more a heavy one. The rows 3/4
    // and 5/6 sit on both sides of each change, and the last two show that the haptic switch
    // silences the zone at any strength.
    const Case cases[] = {
        {1, true, {HapticTypes::SoftImpact}},   {2, true, {HapticTypes::SoftImpact}},
        {3, true, {HapticTypes::SoftImpact}},   {4, true, {HapticTypes::MediumImpact}},
        {5, true, {HapticTypes::MediumImpact}}, {6, true, {HapticTypes::HeavyImpact}},
        {7, true, {HapticTypes::HeavyImpact}},  {3, false, {}},
        {6, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << (c.hapticOn ? " on" : " off"));
        // The recorder collects over the whole test, so without this a row would also see the
        // pulses of the rows before it.
        haptics.Clear();
        manager->isHapticOn = c.hapticOn;
        auto* multi = MakeZone<BallMultiplyer>("Multi", {}, {2.0f, 0.5f}, "x");
        multi->multiplyer = c.count;
        multi->gameObject()->SetActive(true);
        multi->TriggerEnterByRaycast(SpawnBall({}), {});
        // The whole list is compared, so a pulse for each ball let out would fail: one entry gives
        // one pulse.
        EXPECT_EQ(haptics.types(), c.pulses);
        manager->ClearBall();
        engine::DestroyImmediate(multi->gameObject());
    }
}

TEST_F(PassThroughTest, MultiplierShowsItsEffectAtTheHitPointWithoutParent) {
    GameObject* fx = MakeEffectTemplate("SplitFx");
    auto* multi = MakeZone<BallMultiplyer>("Multi", {3.0f, 0.0f, 0.0f}, {2.0f, 0.5f}, "x2");
    fields.Object("fx", fx).Set(*multi, "passThroughEffect", {{"ref", "fx"}});
    multi->multiplyer = 2;
    multi->gameObject()->SetActive(true);

    multi->TriggerEnterByRaycast(SpawnBall({3.0f, 1.0f, 0.0f}), {3.5f, 0.25f, 0.0f});

    GameObject* shown = nullptr;
    // Only root objects are searched, so finding the effect here proves that it has no parent. The
    // template is itself a root named "SplitFx", and the IsSpawned test keeps it from being
    // mistaken for the pooled copy.
    for (GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects()) {
        if (root->name == "SplitFx" && engine::ObjectPool::IsSpawned(root)) shown = root;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->transform()->position(), Vector3(3.5f, 0.25f, 0.0f));
    RunSeconds(5.1f);
    EXPECT_FALSE(engine::ObjectPool::IsSpawned(shown));
}

TEST_F(PassThroughTest, ABallUsesOneBlackHoleInItsLife) {
    GameObject* fx = MakeEffectTemplate("HoleFx");
    auto* entry = MakeZone<Blackhole>("HoleA", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f});
    auto* exit = MakeZone<Blackhole>("HoleB", {4.0f, -3.0f, 0.0f}, {1.0f, 1.0f});
    // Both holes are registered by name first, since each refers to the other. The links are set
    // while the holes are inactive, so they are in place when Awake runs.
    fields.Object("fx", fx).Object("A", entry->gameObject()).Object("B", exit->gameObject());
    fields.Set(*entry, "pareHole", "B");
    fields.Set(*exit, "pareHole", "A");
    fields.Set(*entry, "passThroughEffect", {{"ref", "fx"}});
    fields.Set(*exit, "passThroughEffect", {{"ref", "fx"}});
    entry->gameObject()->SetActive(true);
    exit->gameObject()->SetActive(true);
    Ball* ball = SpawnBall({0.0f, 2.0f, 0.0f}, /*falling=*/true);

    RunSeconds(0.75f);  // falls into A
    ASSERT_TRUE(ball->isPassingOnBlackHole);
    // The ball's effect sequence is still running, which means it is caught in the middle of
    // sinking and has not yet moved to B.
    EXPECT_TRUE(ball->BallEffectSequence());
    EXPECT_EQ(haptics.count(HapticTypes::MediumImpact), 1);
    EXPECT_EQ(ball->lastEffector.get(), entry->gameObject());

    RunSeconds(1.0f);  // comes out of B, falling straight down
    const Vector3 p = ball->transform()->position();
    EXPECT_FALSE(ball->BallEffectSequence());
    // B is centred at x 4 and is 1 wide, so 3.5 to 4.5 is its own width: the ball came out there
    // and did not drift sideways.
    EXPECT_LT(p.x, 4.5f);
    EXPECT_GT(p.x, 3.5f);
    EXPECT_LT(p.y, -2.4f);

    // B lets the ball fall through: no sinking, no effect, no pulse, no new effector.
    ball->initializeDelay = 0.05f;
    RunSeconds(1.0f);
    EXPECT_FALSE(ball->BallEffectSequence());
    EXPECT_LT(ball->transform()->position().y, -4.0f);
    EXPECT_EQ(haptics.count(HapticTypes::MediumImpact), 1);
    EXPECT_EQ(ball->lastEffector.get(), entry->gameObject());
    EXPECT_FLOAT_EQ(ball->initializeDelay, 0.05f);
    EXPECT_EQ(SpawnedChild(exit->transform(), "HoleFx"), nullptr);

    // Only the ball's reset frees it for another hole.
    exit->TriggerEnterByRaycast(ball, ball->transform()->position());
    EXPECT_FALSE(ball->BallEffectSequence());
    ball->Init();
    exit->TriggerEnterByRaycast(ball, ball->transform()->position());
    EXPECT_TRUE(ball->BallEffectSequence());
    EXPECT_EQ(ball->lastEffector.get(), exit->gameObject());
}

TEST_F(PassThroughTest, MorpherKeepsTheVelocityAtTheHitPointWithoutOffset) {
    GameObject* heavyKind = MakeBallTemplate("HeavyBall", 1.5f);
    struct Case {
        const char* name;
        GameObject* into;  // null: the same kind as the entering ball
    };
    const Case cases[] = {{"other kind", heavyKind}, {"same kind", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* morpher = MakeZone<Morpher>("Morpher", {}, {2.0f, 0.5f}, "?");
        // In the "same kind" row the morpher turns the ball into the template it came from.
        fields.Object("into", c.into ? c.into : ballTemplate).Set(*morpher, "willBeChangePrefab", {{"ref", "into"}});
        morpher->gameObject()->SetActive(true);
        Ball* ball = SpawnBall({0.0f, 1.0f, 0.0f});
        ball->cachedRigidBody2D->SetVelocity({1.5f, -4.0f});

        morpher->TriggerEnterByRaycast(ball, {0.3f, 0.25f, 0.0f});

        // Exactly one live ball means that the entering one was replaced and not joined by a
        // second.
        std::vector<Ball*> live = LiveBalls();
        ASSERT_EQ(live.size(), 1u);
        Ball* morphed = live.front();
        EXPECT_EQ(morphed->transform()->position(), Vector3(0.3f, 0.25f, 0.0f));
        EXPECT_EQ(morphed->cachedRigidBody2D->velocity(), Vector2(1.5f, -4.0f));
        // The new ball carries no last effector, so it does not count as already touched by this
        // morpher.
        EXPECT_EQ(morphed->lastEffector.get(), nullptr);
        EXPECT_FLOAT_EQ(morphed->transform()->localScale().x, c.into ? 1.5f : 1.0f);
        // With the same kind the pool may hand the returned object straight back as the new ball,
        // so the old pointer can be live again. Only for another kind must it be gone.
        if (c.into) {
            EXPECT_FALSE(IsLive(ball));
        }
        manager->ClearBall();
        engine::DestroyImmediate(morpher->gameObject());
    }
}

TEST_F(PassThroughTest, LabelBounceRestartsAndEndsExactlyAtItsInitialScale) {
    BallModifier* modifier = MakeModifier(1.0f);
    modifier->gameObject()->SetActive(true);
    engine::Transform* label = modifier->Text()->transform();
    const Vector3 initial{0.5f, 0.5f, 0.5f};

    modifier->TriggerEnterByRaycast(SpawnBall({}), {});
    // Three frames are 0.05 s, enough for the label to grow from 0.5 past 0.6 while the bounce is
    // still running.
    engine.RunFrames(3);
    const Vector3 mid = label->localScale();
    EXPECT_GT(mid.x, 0.6f);
    const engine::Sequence first = modifier->ScaleEffect();

    modifier->TriggerEnterByRaycast(SpawnBall({}), {});  // a second ball right after
    EXPECT_FALSE(first) << "the running bounce was killed";
    EXPECT_EQ(label->localScale(), mid) << "killed, not completed: the new bounce starts from here";
    EXPECT_TRUE(modifier->ScaleEffect());

    float peak = 0.0f;
    // The peak lies somewhere between frames, so the scale is sampled after each of six frames
    // (0.1 s) and the largest kept. It must exceed 0.75, one and a half times the resting 0.5.
    for (int i = 0; i < 6; ++i) {
        engine.RunFrames(1);
        peak = std::max(peak, label->localScale().x);
    }
    EXPECT_GT(peak, 0.75f);
    RunSeconds(0.2f);
    EXPECT_FALSE(modifier->ScaleEffect());
    // The second bounce began at the enlarged scale, yet it must end at 0.5. Taking the current
    // scale as the resting one would make the label grow with each quick hit.
    EXPECT_EQ(label->localScale(), initial);
}

TEST_F(PassThroughTest, AZoneWithoutLabelOrEffectStillActs) {
    // No label argument means no text child, and no effect field is set, so the zone has to cope
    // with both being null.
    auto* modifier = MakeZone<BallModifier>("Plain", {});
    modifier->scaleModifier = 2.0f;
    modifier->gameObject()->SetActive(true);
    Ball* ball = SpawnBall({});
    modifier->TriggerEnterByRaycast(ball, {});
    EXPECT_EQ(modifier->Text(), nullptr);
    EXPECT_FALSE(modifier->ScaleEffect());
    EXPECT_FLOAT_EQ(ball->score, 8.0f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PassThroughTest, AlignerLeavesTheBallAlone) {
    auto* aligner = MakeZone<DefaultNamespace::BallAligner>("Aligner", {});
    aligner->gameObject()->SetActive(true);
    aligner->Init();
    Ball* ball = SpawnBall({});
    // Neither the 0.1 that SpawnBall gives nor a delay seen from the other zones here, so any
    // write by the aligner would show.
    ball->initializeDelay = 0.3f;
    aligner->TriggerEnterByRaycast(ball, {});
    EXPECT_FLOAT_EQ(ball->initializeDelay, 0.3f);
    EXPECT_EQ(ball->lastEffector.get(), nullptr);
    EXPECT_TRUE(haptics.pulses().empty());
    EXPECT_TRUE(aligner->TemporaryAlignPoints().empty());
}

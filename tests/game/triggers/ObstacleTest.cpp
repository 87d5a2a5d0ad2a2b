// Obstacles and bombs: counting down, consuming balls, breaking, the hit effects, the blast and
// the rainbow bomb's growth and burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "engine/core/Mathf.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidbodyType2D.h"
#include "engine/render/VirtualCamera.h"
#include "game/gameplay/chains/Pin.h"
#include "game/gameplay/moving/CinemachineShaker.h"
#include "game/triggers/obstacles/BlackHoleBomb.h"
#include "game/triggers/obstacles/BreakableBlock.h"
#include "game/triggers/obstacles/RainbowBomb.h"
#include "tests/game/triggers/ZoneBoard.h"

using namespace zonetest;
using engine::HapticTypes;
using Script::CustomTrigger::BallObstacleBase;
using Script::CustomTrigger::BlackHoleBomb;
using Script::CustomTrigger::BreakableBlock;
using Script::CustomTrigger::Pin;
using Script::CustomTrigger::RainbowBomb;

namespace {

// The tests build an obstacle while it is inactive, set its fields, activate it and then call
// TriggerEnterByRaycast with a fresh ball. Counting, consuming and breaking are done when that
// call returns, so they are checked at once, while flashes, bounces, growth and effects need
// frames to run first. One test lets real balls fall instead, to cover the path through physics.
// Materials are compared by identity, which is why the fixture holds separate ones for the normal
// and the flashing look.
class ObstacleTest : public ZoneBoard {
protected:
    /// An inactive obstacle of type T taking `count` balls, with a model child ("Model", local
    /// scale 0.8, a mesh renderer) and, when `withText`, a count text child. Set more fields,
    /// then activate it.
    template <class T>
    T* MakeObstacle(int count, const Vector3& at = {}, bool withText = true, Vector2 size = {1.0f, 1.0f}) {
        // The question mark is only a placeholder that the count replaces on activation. Passing
        // nullptr leaves the obstacle without a text child.
        T* o = MakeZone<T>("Obstacle", at, size, withText ? "?" : nullptr);
        // The count shows at scale 1, so the flash starts with the first update.
        if (withText) o->transform()->Find("Label")->SetLocalScale({1.0f, 1.0f, 1.0f});
        GameObject* modelObject = GameObject::Create("Model");
        modelObject->transform()->SetParent(o->transform(), false);
        // A scale other than 1 lets the tests tell a model that got its own scale back from one
        // simply reset to 1.
        modelObject->transform()->SetLocalScale({0.8f, 0.8f, 0.8f});
        modelObject->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(bombLook);
        // The fields below refer to the model by this name, so it has to be registered before they
        // are set.
        fields.Object("model", modelObject);
        fields.Set(*o, "model", "model");
        fields.Set(*o, "ballOnHitCount", count);
        // The test is true for BlackHoleBomb itself as well as for classes derived from it; a
        // BreakableBlock goes without this field.
        if constexpr (std::is_base_of_v<BlackHoleBomb, T>) fields.Set(*o, "modelRenderer", "model");
        if (withText) fields.Set(*o, "reduceEffectColor", "#FF0000");
        return o;
    }

    /// A pin at `at`: a root with the Pin and a child model tagged "Pin" on layer Default with a
    /// kinematic body and a circle of `radius`.
    Pin* MakePin(const Vector3& at, float radius = 0.3f) {
        GameObject* root = GameObject::Create("PinRoot");
        // The root stays inactive until the Pin has its model, so the component does not start up
        // half built.
        root->SetActive(false);
        root->transform()->SetPosition(at);
        GameObject* m = GameObject::Create("PinModel");
        m->transform()->SetParent(root->transform(), false);
        m->tag = "Pin";
        auto* body = m->AddComponent<engine::Rigidbody2D>();
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        m->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
        Pin* pin = root->AddComponent<Pin>();
        pin->model = m;
        root->SetActive(true);
        pin->Init();
        return pin;
    }

    // MakePin gives the model a kinematic body, so a dynamic one means that something has released
    // the pin since.
    static bool KnockedLoose(const Pin* pin) {
        return pin->rigid2DofModelmodel->bodyType() == engine::RigidbodyType2D::Dynamic;
    }

    std::shared_ptr<engine::Material> bombLook = engine::Material::Create(engine::Color::black());
    std::shared_ptr<engine::Material> flashLook = engine::Material::Create(engine::Color::white());
};

}  // namespace

TEST_F(ObstacleTest, CountsDownConsumesEveryBallAndBreaksAtZeroOrBelow) {
    struct Case {
        int count;
        // The first entry is the text before any hit, so a case uses one ball fewer than it has
        // entries: four entries for a count of 3 mean three balls.
        std::vector<std::string> shown;  // at creation, then after each ball
    };
    const Case cases[] = {
        {3, {"3", "2", "1", "0"}},
        {1, {"1", "0"}},
        {0, {"0", "-1"}},  // needs no ball, yet still takes one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        auto* block = MakeObstacle<BreakableBlock>(c.count);
        block->gameObject()->SetActive(true);
        EXPECT_EQ(block->Text()->text, c.shown[0]);
        haptics.Clear();
        std::vector<Ball*> balls;
        for (std::size_t hit = 1; hit < c.shown.size(); ++hit) {
            // Checked before every hit, so it also proves that a count of 0 does not start out
            // broken: that block breaks on its first ball, at -1.
            EXPECT_FALSE(block->IsBroken());
            Ball* ball = SpawnBall({});
            balls.push_back(ball);
            block->TriggerEnterByRaycast(ball, {});
            EXPECT_EQ(block->Text()->text, c.shown[hit]);
            EXPECT_FALSE(IsLive(ball)) << "an obstacle consumes every ball";
        }
        EXPECT_TRUE(block->IsBroken());
        EXPECT_FALSE(block->Model()->gameObject()->activeSelf());
        EXPECT_EQ(haptics.count(HapticTypes::MediumImpact), static_cast<int>(balls.size()));
        // Removed at once rather than at the end of a frame, because the next case puts its block
        // in the same place.
        engine::DestroyImmediate(block->gameObject());
    }
}

// The block is 0.5 high and centred on zero, so a ball below y -1 has clearly gone through it. The
// text still reading 0 shows that the second ball was not counted either.
TEST_F(ObstacleTest, BallsPassABrokenObstacleAsIfItWereGone) {
    auto* block = MakeObstacle<BreakableBlock>(1, {0.0f, 0.0f, 0.0f}, true, {2.0f, 0.5f});
    block->gameObject()->SetActive(true);

    Ball* first = SpawnBall({0.0f, 2.0f, 0.0f}, /*falling=*/true);
    RunSeconds(1.0f);
    EXPECT_FALSE(IsLive(first)) << "the block swallowed the first ball";
    ASSERT_TRUE(block->IsBroken());

    Ball* second = SpawnBall({0.0f, 2.0f, 0.0f}, /*falling=*/true);
    RunSeconds(1.0f);
    EXPECT_TRUE(IsLive(second));
    EXPECT_LT(second->transform()->position().y, -1.0f);
    EXPECT_EQ(block->Text()->text, "0");
}

TEST_F(ObstacleTest, AHitFlashesTheCountAndBouncesTheModel) {
    auto* block = MakeObstacle<BreakableBlock>(5);
    block->gameObject()->SetActive(true);
    engine::TextMesh* text = block->Text();
    const engine::Color initial = engine::Color::white();
    engine::Transform* model = block->Model();

    block->TriggerEnterByRaycast(SpawnBall({}), {});
    // The hit only starts the sequences; the colour changes with their first update, so one frame
    // has to run.
    engine.RunFrames(1);
    EXPECT_EQ(text->color, engine::Color::red()) << "flashes while the pulse is high";
    RunSeconds(0.15f);
    EXPECT_EQ(text->color, initial);
    // The swell must go past 0.88, a tenth above the model's own 0.8, so that rounding cannot pass
    // for a bounce.
    EXPECT_GT(model->localScale().x, 0.8f * 1.1f) << "the model swells";
    RunSeconds(0.2f);
    // A finished sequence's handle turns false, so this tells an effect that has ended from one
    // that merely looks settled.
    EXPECT_FALSE(block->ReduceEffectModelSeq());
    EXPECT_EQ(model->localScale(), Vector3(0.8f, 0.8f, 0.8f));

    // A hit during a bounce restarts both effects from where they are.
    block->TriggerEnterByRaycast(SpawnBall({}), {});
    // Six frames leave both effects half way, with the text and the model away from their resting
    // values.
    engine.RunFrames(6);
    // These copies keep pointing at the old sequences, so they show that the next hit ends them
    // instead of letting two run on the same text and model.
    const engine::Sequence flash = block->ReduceEffectTextSeq();
    const engine::Sequence bounce = block->ReduceEffectModelSeq();
    block->TriggerEnterByRaycast(SpawnBall({}), {});
    EXPECT_FALSE(flash);
    EXPECT_FALSE(bounce);
    RunSeconds(0.5f);
    EXPECT_EQ(text->color, initial);
    // The restarted bounce has to end at 0.8 and not at the larger scale it started from;
    // otherwise quick hits would make the model grow bit by bit.
    EXPECT_EQ(model->localScale(), Vector3(0.8f, 0.8f, 0.8f));
    EXPECT_EQ(text->text, "2");
}

// The count is kept apart from its display: two balls still break the block, yet with no text the
// bounce is not started either.
TEST_F(ObstacleTest, WithoutTextItStillCountsAndBreaksButDoesNotBounce) {
    auto* block = MakeObstacle<BreakableBlock>(2, {}, /*withText=*/false);
    block->gameObject()->SetActive(true);
    EXPECT_EQ(block->Text(), nullptr);
    block->TriggerEnterByRaycast(SpawnBall({}), {});
    EXPECT_FALSE(block->ReduceEffectModelSeq());
    EXPECT_EQ(block->RuntimeBallRemain(), 1);
    block->TriggerEnterByRaycast(SpawnBall({}), {});
    EXPECT_TRUE(block->IsBroken());
}

TEST_F(ObstacleTest, HitAndBreakEffectsComeFromThePoolAndGoBack) {
    GameObject* hitFx = MakeEffectTemplate("HitFx");
    GameObject* breakFx = MakeEffectTemplate("BreakFx");
    // The obstacle stands away from both hit points, so an effect placed at the hit can be told
    // from one placed at the obstacle's own position.
    auto* block = MakeObstacle<BreakableBlock>(2, {2.0f, 1.0f, 0.0f});
    fields.Object("hit", hitFx).Object("break", breakFx);
    fields.Set(*block, "onHitEffect", {{"ref", "hit"}});
    fields.Set(*block, "breakEffect", {{"ref", "break"}});
    block->gameObject()->SetActive(true);
    // Copies from the pool share their name, so IsSpawned sorts out those in use from the ones
    // waiting in the pool.
    auto shown = [](const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* g : engine::SceneManager::GetActiveScene()->GetRootGameObjects()) {
            if (g->name == name && engine::ObjectPool::IsSpawned(g)) out.push_back(g);
        }
        return out;
    };

    block->TriggerEnterByRaycast(SpawnBall({}), {2.3f, 1.5f, 0.0f});
    ASSERT_EQ(shown("HitFx").size(), 1u);
    EXPECT_EQ(shown("HitFx")[0]->transform()->position(), Vector3(2.3f, 1.5f, 0.0f));
    EXPECT_TRUE(shown("BreakFx").empty());

    block->TriggerEnterByRaycast(SpawnBall({}), {1.8f, 1.5f, 0.0f});
    // The first hit effect is still playing, so the second hit must take another copy from the
    // pool and not move the first.
    EXPECT_EQ(shown("HitFx").size(), 2u);
    ASSERT_EQ(shown("BreakFx").size(), 1u);
    EXPECT_EQ(shown("BreakFx")[0]->transform()->position(), Vector3(2.0f, 1.0f, 0.0f));
    EXPECT_FALSE(block->ReduceEffectTextSeq()) << "breaking stops the hit effects";

    // Just over five seconds is enough for both kinds of effect to have been handed back.
    RunSeconds(5.1f);
    EXPECT_TRUE(shown("HitFx").empty());
    EXPECT_TRUE(shown("BreakFx").empty());
}

TEST_F(ObstacleTest, BombFlashesItsMaterialOnEveryHit) {
    auto* bomb = MakeObstacle<BlackHoleBomb>(3);
    fields.Asset("mat/flash", flashLook);
    fields.Set(*bomb, "onHitMaterial", "mat/flash");
    bomb->gameObject()->SetActive(true);
    auto* renderer = bomb->Model()->GetComponent<engine::MeshRenderer>();

    bomb->TriggerEnterByRaycast(SpawnBall({}), {});
    engine.RunFrames(1);
    EXPECT_EQ(renderer->sharedMaterial(), flashLook);
    // The flash must be over about a tenth of a second after it began, with the bomb's original
    // material back and not a copy of it.
    RunSeconds(0.1f);
    EXPECT_EQ(renderer->sharedMaterial(), bombLook);
    EXPECT_FALSE(bomb->IsBroken());
}

TEST_F(ObstacleTest, BlastKnocksLooseThePinsInItsCircleOnly) {
    auto* bomb = MakeObstacle<BlackHoleBomb>(1, {0.0f, 0.0f, 0.0f});
    fields.Set(*bomb, "explosionLayerMask", engine::Json::array({"Default"}));
    bomb->gameObject()->SetActive(true);
    ASSERT_FLOAT_EQ(bomb->ExplosionRadius(), 2.5f);
    Pin* near = MakePin({1.0f, 1.0f, 0.0f});
    // The pin's near side is at 2.7 - 0.3 = 2.4, inside the radius of 2.5, so touching the circle
    // is enough to be knocked loose.
    Pin* edge = MakePin({2.7f, 0.0f, 0.0f});   // centre outside, circle overlaps
    Pin* beyond = MakePin({0.0f, -2.9f, 0.0f});  // 0.1 short of the circle
    Pin* far = MakePin({6.0f, 0.0f, 0.0f});
    GameObject* wall = GameObject::Create("Wall");  // not a pin: ignored
    wall->AddComponent<engine::BoxCollider2D>();
    // The pins were placed through their transforms and no frame runs before the blast, so the
    // physics world has to be told their positions first.
    engine::Physics2D::SyncTransforms();

    bomb->TriggerEnterByRaycast(SpawnBall({}), {});

    EXPECT_TRUE(bomb->IsBroken());
    EXPECT_TRUE(KnockedLoose(near));
    EXPECT_TRUE(KnockedLoose(edge));
    EXPECT_FALSE(KnockedLoose(beyond));
    EXPECT_FALSE(KnockedLoose(far));
    EXPECT_FALSE(bomb->Model()->gameObject()->activeSelf());
    // The result slots are emptied after use, so the bomb keeps no pointers to colliders that may
    // be destroyed later.
    for (engine::Collider2D* slot : bomb->ExplosionOverlapResults()) EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ObstacleTest, BlastConsidersAtMostTwentyColliders) {
    auto* bomb = MakeObstacle<BlackHoleBomb>(1, {0.0f, 0.0f, 0.0f});
    fields.Set(*bomb, "explosionLayerMask", engine::Json::array({"Default"}));
    bomb->gameObject()->SetActive(true);
    std::vector<Pin*> pins;
    for (int i = 0; i < 25; ++i) {
        // All 25 pins stand on a ring of radius 1.5, well inside the blast. Neighbours are about
        // 0.38 apart and each is 0.2 wide, so none overlap.
        const float a = engine::Mathf::PI * 2.0f * static_cast<float>(i) / 25.0f;
        pins.push_back(MakePin({1.5f * std::cos(a), 1.5f * std::sin(a), 0.0f}, 0.1f));
    }
    engine::Physics2D::SyncTransforms();

    bomb->TriggerEnterByRaycast(SpawnBall({}), {});

    const auto knocked = std::count_if(pins.begin(), pins.end(), [](Pin* p) { return KnockedLoose(p); });
    // Five pins within reach stay fixed. Which five is left open, since it depends on the order in
    // which physics reports them.
    EXPECT_EQ(knocked, BlackHoleBomb::kBlastSlots);
}

TEST_F(ObstacleTest, BombShakeReplacesAShakeStillRunning) {
    GameObject* cam = GameObject::Create("VCam");
    cam->SetActive(false);
    auto* vcam = cam->AddComponent<engine::VirtualCamera>();
    cam->AddComponent<CameraUtil::CinemachineShaker>();
    cam->SetActive(true);
    auto* bomb = MakeObstacle<BlackHoleBomb>(1);
    bomb->gameObject()->SetActive(true);

    auto shaker = CameraUtil::CinemachineShaker::Instance;
    ASSERT_TRUE(shaker);
    // This shake would last a second. The bomb comes 0.3 s into it, so an amplitude of zero at 0.8
    // s can only come from the shorter shake that replaced it.
    shaker->ShakeCamera(1.0f, 1.0f);  // a chain broke
    RunSeconds(0.3f);
    // The handle of the first shake is kept, because shakeSeq gives the new one once the bomb has
    // gone off.
    const engine::Sequence chainShake = shaker->shakeSeq();
    ASSERT_TRUE(chainShake);

    bomb->TriggerEnterByRaycast(SpawnBall({}), {});

    EXPECT_FALSE(chainShake) << "the running shake was replaced";
    EXPECT_TRUE(shaker->shakeSeq());
    engine.RunFrames(1);
    EXPECT_LE(vcam->noise.amplitudeGain, 0.5f) << "the new shake falls from 0.5";
    // One frame into half a second the amplitude has hardly dropped, so a value near 0.5 shows
    // that the new shake began at its own start and did not take over the old level.
    EXPECT_GT(vcam->noise.amplitudeGain, 0.45f);
    RunSeconds(0.45f);
    EXPECT_GT(vcam->noise.amplitudeGain, 0.0f);
    RunSeconds(0.05f);
    EXPECT_EQ(vcam->noise.amplitudeGain, 0.0f) << "over 0.5 s after the break, 0.8 s after the first shake";
    EXPECT_FALSE(shaker->shakeSeq());
}

TEST_F(ObstacleTest, RainbowBombGrowsWithEachBallThenBurstsIntoColouredBalls) {
    auto* bomb = MakeObstacle<RainbowBomb>(4, {1.0f, 3.0f, 0.0f});
    auto red = engine::Material::Create(engine::Color::red());
    auto green = engine::Material::Create(engine::Color::green());
    fields.Asset("mat/red", red).Asset("mat/green", green);
    fields.Set(*bomb, "randomColorMats", engine::Json::array({"mat/red", "mat/green"}));
    fields.Set(*bomb, "growthEffectEase", "OutBack");
    bomb->gameObject()->SetActive(true);
    ASSERT_FLOAT_EQ(bomb->MaxBombScale(), 3.0f);
    ASSERT_EQ(bomb->OnBombBallCount(), 30);

    // Four balls take the scale from 1 to 3, so each adds (3 - 1) / 4 = 0.5.
    for (float expected : {1.5f, 2.0f, 2.5f}) {
        bomb->TriggerEnterByRaycast(SpawnBall({}), {});
        // The growth has to finish before it is read, since OutBack runs past its target and comes
        // back.
        RunSeconds(0.35f);
        EXPECT_FLOAT_EQ(bomb->transform()->localScale().x, expected);
        EXPECT_FALSE(bomb->IsBroken());
    }
    EXPECT_EQ(LiveBallCount(), 0);

    bomb->TriggerEnterByRaycast(SpawnBall({}), {});
    EXPECT_TRUE(bomb->IsBroken());
    EXPECT_FALSE(bomb->Model()->gameObject()->activeSelf());
    // The balls come out a frame's share at a time, the first share at once; each is placed
    // around the bomb when it comes out (a frame's new balls have not been stepped yet).
    std::vector<Ball*> released;
    int reds = 0;
    // Pass 0 looks before any frame has run and so sees the share released by the hit itself. The
    // limit of ten ends the loop if balls stop coming.
    for (int frame = 0; frame < 10 && released.size() < 30u; ++frame) {
        if (frame > 0) engine.RunFrames(1);
        int fresh = 0;
        for (Ball* b : LiveBalls()) {
            // Balls seen in an earlier pass are skipped, because they have moved since and would
            // fail the position check.
            if (std::find(released.begin(), released.end(), b) != released.end()) continue;
            ++fresh;
            released.push_back(b);
            // The score is the scale cubed, so scales from 0.75 to 2 give scores from about 0.42
            // to 8.
            EXPECT_GE(b->score, 0.75f * 0.75f * 0.75f - 1e-5f);
            EXPECT_LE(b->score, 8.0f + 1e-4f);
            const auto colour = b->GetComponent<engine::MeshRenderer>()->sharedMaterials()[1];
            EXPECT_TRUE(colour == red || colour == green);
            reds += colour == red ? 1 : 0;
            const Vector3 p = b->transform()->position();
            EXPECT_LE(std::abs(p.x - 1.0f), 0.5f);
            EXPECT_LE(std::abs(p.y - 3.0f), 0.2f);
        }
        // The release may not skip a frame while balls are still waiting.
        EXPECT_GT(fresh, 0) << "frame " << frame;
        EXPECT_LE(fresh, DefaultNamespace::BallReleaseQueue::ballsPerFrame) << "frame " << frame;
    }
    ASSERT_EQ(released.size(), 30u);
    EXPECT_EQ(LiveBallCount(), 30);
    // With two colours, 0 or 30 reds would mean that one colour was drawn for the whole burst and
    // not for each ball.
    EXPECT_GT(reds, 0);
    EXPECT_LT(reds, 30);
    RunSeconds(0.35f);
    EXPECT_FLOAT_EQ(bomb->transform()->localScale().x, 3.0f) << "the last ball still grows it";
}

TEST_F(ObstacleTest, InitBringsABrokenBombBackWhole) {
    auto* bomb = MakeObstacle<RainbowBomb>(2, {0.0f, 0.0f, 0.0f});
    fields.Asset("mat/flash", flashLook);
    fields.Set(*bomb, "onHitMaterial", "mat/flash");
    fields.Set(*bomb, "onBombBallCount", 3);
    fields.Set(*bomb, "randomColorMats", engine::Json::array({"mat/flash"}));
    bomb->gameObject()->SetActive(true);
    bomb->TriggerEnterByRaycast(SpawnBall({}), {});
    // The second ball follows with no frame in between, so growth and flash from the hits are
    // still under way when the bomb breaks and Init is called.
    bomb->TriggerEnterByRaycast(SpawnBall({}), {});
    engine.RunFrames(1);
    ASSERT_TRUE(bomb->IsBroken());

    bomb->Init();

    EXPECT_FALSE(bomb->IsBroken());
    // A growth tween left running would go on to change the scale that Init has just set back to
    // 1.
    EXPECT_FALSE(bomb->GrowthTween());
    EXPECT_EQ(bomb->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(bomb->Model()->gameObject()->activeSelf());
    EXPECT_EQ(bomb->Model()->localScale(), Vector3(0.8f, 0.8f, 0.8f));
    EXPECT_EQ(bomb->Model()->GetComponent<engine::MeshRenderer>()->sharedMaterial(), bombLook);
    EXPECT_EQ(bomb->Text()->text, "2");
    EXPECT_EQ(bomb->RuntimeBallRemain(), 2);
}

TEST_F(ObstacleTest, TheExplosionGoesBackAfterItsGameTimeNotWhilePaused) {
    GameObject* boom = MakeEffectTemplate("Boom");
    auto* bomb = MakeObstacle<BlackHoleBomb>(1, {1.0f, -2.0f, 0.0f});
    fields.Object("boom", boom).Set(*bomb, "explosion", {{"ref", "boom"}});
    bomb->gameObject()->SetActive(true);

    bomb->TriggerEnterByRaycast(SpawnBall({}), {});
    GameObject* shown = nullptr;
    for (GameObject* g : engine::SceneManager::GetActiveScene()->GetRootGameObjects()) {
        // Only the pooled copy counts; the template carries the same name but is not spawned.
        if (g->name == "Boom" && engine::ObjectPool::IsSpawned(g)) shown = g;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->transform()->position(), Vector3(1.0f, -2.0f, 0.0f));

    engine::Time::timeScale = 0.0f;  // paused: two seconds of real time pass, no game time
    // Frames keep running at 60 a second while the time scale is 0, so a timer on real time would
    // have run out long before the end of them.
    engine.RunFrames(120);
    EXPECT_TRUE(engine::ObjectPool::IsSpawned(shown));
    engine::Time::timeScale = 1.0f;
    // The explosion is still out after 0.25 s of game time and back after 0.35 s, which pins its
    // lifetime between the two, with the pause left out.
    RunSeconds(0.25f);
    EXPECT_TRUE(engine::ObjectPool::IsSpawned(shown));
    RunSeconds(0.1f);
    EXPECT_FALSE(engine::ObjectPool::IsSpawned(shown));
}

// Bursts let their balls out through the release queue: a frame's share at a time over all
// bursts, first come first served, and every burst exactly its count of balls, each made by the
// burst's own rule. Each case runs with the shipped share and with everything at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/gameplay/ball/BallReleaseQueue.h"
#include "game/triggers/obstacles/RainbowBomb.h"
#include "tests/game/triggers/ZoneBoard.h"

using namespace zonetest;
using DefaultNamespace::BallReleaseQueue;
using Script::CustomTrigger::RainbowBomb;

namespace {

// Each burst is set off by a direct call on its bomb, and what comes out is read from
// ballIndexTest, the ball manager's running number of balls made, so consumed or pooled balls do
// not disturb the count. The first two tests sweep burst sizes over two kinds of bomb, one set off
// by a hit and one by its own timeline. The last two keep the shipped share and look at what
// bursts have in common: the queue's order, its totals, a pause and a cleared board. The share and
// the time scale are statics that outlive a test, so TearDown puts both back.
class BurstReleaseTest : public ZoneBoard {
protected:
    void TearDown() override {
        BallReleaseQueue::ballsPerFrame = shipped;
        engine::Time::timeScale = 1.0f;
        ZoneBoard::TearDown();
    }

    // The fields are filled in while the zone is still inactive and SetActive comes last, so the
    // bomb starts with its model and colours in place. One hit sets it off, and its single colour
    // marks every ball as belonging to this burst.
    RainbowBomb* MakeRainbow(const Vector3& at, int balls, const std::string& colour) {
        auto* bomb = MakeZone<RainbowBomb>("Rainbow", at, {1.0f, 1.0f}, "1");
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetParent(bomb->transform(), false);
        model->AddComponent<engine::MeshRenderer>();
        // Several bombs can exist in one test, so each model gets its own name (model1, model2)
        // and a later bomb cannot take over the entry of an earlier one.
        const std::string id = "model" + std::to_string(++made);
        fields.Object(id, model);
        fields.Set(*bomb, "model", id);
        fields.Set(*bomb, "modelRenderer", id);
        fields.Set(*bomb, "ballOnHitCount", 1);
        fields.Set(*bomb, "onBombBallCount", balls);
        fields.Set(*bomb, "randomColorMats", engine::Json::array({colour}));
        bomb->gameObject()->SetActive(true);
        return bomb;
    }

    /// Balls handed out by the registry in each frame from now until `frames` frames have run
    /// (entry 0: at once, before any frame).
    std::vector<int> HandOutsPerFrame(int frames, int before) {
        // The caller passes the counter as it stood before the burst, with the ball that hit the
        // bomb already included, so entry 0 holds only balls of the burst.
        std::vector<int> out{manager->ballIndexTest - before};
        for (int f = 0; f < frames; ++f) {
            const int was = manager->ballIndexTest;
            engine.RunFrames(1);
            out.push_back(manager->ballIndexTest - was);
        }
        return out;
    }

    // Read when the fixture is constructed, before a test body can change the static. Each test
    // gets a fresh fixture, so this stays the shipped value only because TearDown restores it.
    const int shipped = BallReleaseQueue::ballsPerFrame;
    int made = 0;
};

int Sum(const std::vector<int>& v) {
    int n = 0;
    for (int x : v) n += x;
    return n;
}

}  // namespace

TEST_F(BurstReleaseTest, ARainbowBombReleasesItsCountAShareAFrame) {
    auto red = engine::Material::Create(engine::Color::red());
    fields.Asset("mat/red", red);
    for (int share : {shipped, 0}) {
        for (int count : {1, 8, 9, 30, 64}) {
            SCOPED_TRACE("share " + std::to_string(share) + ", " + std::to_string(count) + " balls");
            BallReleaseQueue::ballsPerFrame = share;
            // Each round starts from an empty registry with the counter back at zero; the 1 passed
            // as the earlier count below relies on that.
            manager->ClearBall();
            RainbowBomb* bomb = MakeRainbow({0.0f, 0.0f, 0.0f}, count, "mat/red");
            bomb->TriggerEnterByRaycast(SpawnBall({0.0f, 0.0f, 0.0f}), {});
            // The 1 is the ball that hits the bomb. Entry 0 and twelve frames make thirteen
            // shares, which covers 64 balls only if the share is at least 5 (13 * 5 = 65).
            const std::vector<int> perFrame = HandOutsPerFrame(12, 1);

            EXPECT_EQ(Sum(perFrame), count) << "the burst's count, no more, no fewer";
            EXPECT_EQ(LiveBallCount(), count);
            // A share of 0 means no limit, so the whole burst is expected in entry 0.
            const int first = share > 0 ? std::min(count, share) : count;
            EXPECT_EQ(perFrame[0], first) << "the first share goes out at once";
            for (std::size_t f = 1; f < perFrame.size(); ++f) {
                // With 30 balls and a share of 8, say, the first 8 are out at once, then left is
                // 22, 14, 6 and -2, which clamps to 8, 8, 6 and 0. With a share of 0 nothing is
                // left after entry 0 and each later frame must be empty.
                const int left = count - first - static_cast<int>(f - 1) * share;
                EXPECT_EQ(perFrame[f], std::clamp(left, 0, share)) << "frame " << f;
            }
            for (Ball* b : LiveBalls()) {
                EXPECT_GE(b->transform()->localScale().x, 0.75f - 1e-4f);
                EXPECT_LE(b->transform()->localScale().x, 2.0f + 1e-4f);
                EXPECT_EQ(b->GetComponent<engine::MeshRenderer>()->sharedMaterials()[1], red);
            }
            EXPECT_EQ(BallReleaseQueue::Pending(), 0);
            bomb->gameObject()->SetActive(false);
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A ball that has grown into a bomb releases its scale squared, cut to a whole number: 4 gives 16,
// 5.5 gives 30 (from 30.25) and 8 gives 64.
TEST_F(BurstReleaseTest, ABallBombReleasesTheSquareOfItsScaleWithItsRule) {
    for (int share : {shipped, 0}) {
        for (float scale : {4.0f, 5.5f, 8.0f}) {
            SCOPED_TRACE("share " + std::to_string(share) + ", scale " + std::to_string(scale));
            BallReleaseQueue::ballsPerFrame = share;
            manager->ClearBall();
            GameObject* effector = GameObject::Create("Zone");
            Ball* bomb = SpawnBall({0.0f, 0.0f, 0.0f});
            // The effector is set before the ball grows, so the bomb already carries it when it
            // bursts and can hand it on to its balls.
            bomb->SetLastEffectorAndReEffectDelay(0.1f, effector, true);
            bomb->ScaleModify(scale);
            // Copied now because the bomb itself is gone by the time the balls are counted.
            const int count = bomb->onBombBallCount;
            ASSERT_EQ(count, static_cast<int>(scale * scale));
            const int before = manager->ballIndexTest;
            RunSeconds(1.0f);  // the bomb's timeline
            const int early = manager->ballIndexTest - before;
            engine.RunFrames(12);
            EXPECT_EQ(manager->ballIndexTest - before, count) << "the burst's count, no more, no fewer";
            EXPECT_EQ(LiveBallCount(), count) << "the bomb is gone, its balls are in play";
            // The burst comes at the end of the timeline, so at most its first share may be out
            // after this second. Without a limit the whole burst may already be out, so there is
            // nothing to check.
            if (share > 0) EXPECT_LE(early, share);
            for (Ball* b : LiveBalls()) {
                EXPECT_GE(b->transform()->localScale().x, 0.75f - 1e-4f);
                EXPECT_LE(b->transform()->localScale().x, 1.5f + 1e-4f);
                EXPECT_EQ(b->initializeDelay, 1.0f);
                EXPECT_EQ(b->lastEffector.get(), effector) << "the bomb's last effector";
            }
            engine::Destroy(effector);
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(BurstReleaseTest, BurstsOfOneFrameShareItFirstComeFirstServed) {
    auto red = engine::Material::Create(engine::Color::red());
    auto green = engine::Material::Create(engine::Color::green());
    fields.Asset("mat/red", red).Asset("mat/green", green);
    RainbowBomb* first = MakeRainbow({-2.0f, 0.0f, 0.0f}, 30, "mat/red");
    RainbowBomb* second = MakeRainbow({2.0f, 0.0f, 0.0f}, 12, "mat/green");
    const int share = BallReleaseQueue::ballsPerFrame;
    ASSERT_GT(share, 0);

    first->TriggerEnterByRaycast(SpawnBall({-2.0f, 0.0f, 0.0f}), {});
    second->TriggerEnterByRaycast(SpawnBall({2.0f, 0.0f, 0.0f}), {});
    // The 2 takes off the two balls that hit the bombs. Had each burst its own allowance, two
    // shares would be out here.
    EXPECT_EQ(manager->ballIndexTest - 2, share) << "one share in the frame of both bursts";
    EXPECT_EQ(BallReleaseQueue::Pending(), 42 - share);
    const int frames = RunUntilBurstsAreOut();
    // This is the remaining count divided by the share, rounded up. With a share of 8, 34 balls
    // remain and (34 + 7) / 8 gives 5 frames.
    EXPECT_EQ(frames, (42 - share + share - 1) / share);

    // Registry order is release order: all of the first burst, then the second.
    std::vector<std::shared_ptr<engine::Material>> colours;
    for (Ball* b : LiveBalls()) colours.push_back(b->GetComponent<engine::MeshRenderer>()->sharedMaterials()[1]);
    ASSERT_EQ(colours.size(), 42u);
    // If the bursts took turns, green balls would turn up among the first thirty.
    EXPECT_EQ(std::count(colours.begin(), colours.begin() + 30, red), 30);
    EXPECT_EQ(std::count(colours.begin() + 30, colours.end(), green), 12);
    const BallReleaseQueue::Totals totals = BallReleaseQueue::Count();
    EXPECT_EQ(totals.bursts, 2);
    EXPECT_EQ(totals.asked, 42);
    EXPECT_EQ(totals.released, 42);
    EXPECT_EQ(totals.mostInOneFrame, share);
}

TEST_F(BurstReleaseTest, WaitingBallsBelongToTheirRunAndWaitOutAPause) {
    auto red = engine::Material::Create(engine::Color::red());
    fields.Asset("mat/red", red);
    RainbowBomb* bomb = MakeRainbow({0.0f, 0.0f, 0.0f}, 30, "mat/red");
    bomb->TriggerEnterByRaycast(SpawnBall({0.0f, 0.0f, 0.0f}), {});
    const int share = BallReleaseQueue::ballsPerFrame;
    ASSERT_EQ(BallReleaseQueue::Pending(), 30 - share);

    engine::Time::timeScale = 0.0f;
    engine.RunFrames(5);
    EXPECT_EQ(BallReleaseQueue::Pending(), 30 - share) << "nothing comes out while the game is paused";
    engine::Time::timeScale = 1.0f;
    // One frame after the pause brings exactly one share; the five paused frames are not made up
    // for.
    engine.RunFrames(1);
    EXPECT_EQ(BallReleaseQueue::Pending(), 30 - 2 * share);

    manager->ClearBall();  // a new run
    EXPECT_EQ(BallReleaseQueue::Pending(), 0);
    engine.RunFrames(5);
    EXPECT_EQ(LiveBallCount(), 0) << "the old run's balls do not come out in the new one";
    // Dropped balls are counted apart from released ones: with a share of 8, 16 came out before
    // the clear and the other 14 are dropped.
    EXPECT_EQ(BallReleaseQueue::Count().dropped, 30 - 2 * share);
}

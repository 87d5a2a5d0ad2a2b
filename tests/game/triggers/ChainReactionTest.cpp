// Under load: a board where rainbow bombs burst into balls that multiply and grow into bombs,
// which burst into more balls. The ball registry's cap must hold and the run must stay sound.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/gameplay/ball/BallReleaseQueue.h"
#include "game/gameplay/shared/BoardCues.h"
#include "game/triggers/obstacles/RainbowBomb.h"
#include "game/triggers/passthrough/BallModifier.h"
#include "game/triggers/passthrough/BallMultiplyer.h"
#include "tests/game/triggers/ZoneBoard.h"

using namespace zonetest;
using Script::CustomTrigger::BallModifier;
using Script::CustomTrigger::BallMultiplyer;
using Script::CustomTrigger::RainbowBomb;

namespace {

// Balls shot in at the top meet a rainbow bomb, then a band that triples them, then three bands
// that double their size, until some become bombs and release more balls above the floor. The two
// long tests drive this loop frame by frame and check the limits after every frame, so a breach is
// reported with the frame it happened in. One looks at the cap on registered balls, the other at
// the release queue and at where each ball came from. The last test leaves the board out and sets
// off a single burst larger than its cap.
class ChainReactionTest : public ZoneBoard {
protected:
    // The stations lie under the shooter at y 11: the bomb at 9, the x3 band at 6, the x2 bands at
    // 3, 0 and -3, and the floor at -12. The side walls' inner faces are at x -6.5 and 6.5, so
    // bands 12 wide leave only half a unit free on each side.
    void BuildBoard() {
        auto wall = [](const Vector3& at, Vector2 size) {
            GameObject* go = GameObject::Create("Wall");
            go->transform()->SetPosition(at);
            go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        };
        // The floor closes the box, so balls do not fall out of the board and pile up against the
        // cap.
        wall({0.0f, -12.0f, 0.0f}, {14.0f, 1.0f});
        wall({-7.0f, 0.0f, 0.0f}, {1.0f, 26.0f});
        wall({7.0f, 0.0f, 0.0f}, {1.0f, 26.0f});

        bomb = MakeZone<RainbowBomb>("Rainbow", {0.0f, 9.0f, 0.0f}, {1.0f, 1.0f}, "1");
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetParent(bomb->transform(), false);
        model->AddComponent<engine::MeshRenderer>();
        auto red = engine::Material::Create(engine::Color::red());
        auto green = engine::Material::Create(engine::Color::green());
        fields.Object("model", model).Asset("mat/red", red).Asset("mat/green", green);
        fields.Set(*bomb, "model", "model");
        fields.Set(*bomb, "modelRenderer", "model");
        // A single ball breaks the bomb, so it goes off soon after each re-arming. Its burst size
        // is not set here and stays at the class's own value.
        fields.Set(*bomb, "ballOnHitCount", 1);
        fields.Set(*bomb, "randomColorMats", engine::Json::array({"mat/red", "mat/green"}));
        bomb->gameObject()->SetActive(true);

        auto* multi = MakeZone<BallMultiplyer>("x3", {0.0f, 6.0f, 0.0f}, {12.0f, 0.5f}, "x3");
        multi->multiplyer = 3;
        multi->gameObject()->SetActive(true);
        // Two doublings turn most balls of scale 1 or more into bombs.
        for (float y : {3.0f, 0.0f, -3.0f}) {
            // The third band reaches smaller balls as well: a scale of 0.75 goes to 1.5, 3 and
            // then 6.
            auto* up = MakeZone<BallModifier>("x2", {0.0f, y, 0.0f}, {12.0f, 0.5f}, "x2");
            up->scaleModifier = 2.0f;
            up->gameObject()->SetActive(true);
        }
    }

    RainbowBomb* bomb = nullptr;
};

}  // namespace

TEST_F(ChainReactionTest, TheRegistryCapHoldsWhileBombsFeedBombs) {
    constexpr int kCap = 200;
    manager->BallLimitCount = kCap;
    BuildBoard();

    int most = 0;
    int bombsSeen = 0;
    for (int frame = 0; frame < FramesFor(12.0f); ++frame) {
        // A shooter at the top, and the rainbow bomb re-armed each time it has burst.
        if (frame % 6 == 0) SpawnBall({0.0f, 11.0f, 0.0f}, /*falling=*/true);
        // Init is called only on a broken bomb and only on every sixtieth frame, which spaces the
        // rainbow bursts while a new ball arrives every six frames.
        if (bomb->IsBroken() && frame % 60 == 0) bomb->Init();
        engine.RunFrames(1);

        const int live = LiveBallCount();
        // Live balls and registry entries can differ in number, so each is held to the cap on its
        // own.
        ASSERT_LE(live, kCap) << "frame " << frame;
        ASSERT_LE(static_cast<int>(manager->BallList().size()), kCap) << "frame " << frame;
        most = std::max(most, live);
        // This adds up bombs per frame, so one bomb counts again in each frame it lasts. Only zero
        // or more than zero means anything.
        for (Ball* b : LiveBalls()) bombsSeen += b->BombSequence() ? 1 : 0;
    }
    // Pooled balls come back under new registry entries, so a trim can take a ball that was just
    // handed out again: the live count runs up against the cap rather than sitting exactly on it.
    EXPECT_GE(most, kCap * 9 / 10) << "the reaction ran into the cap";
    EXPECT_GT(bombsSeen, 0) << "balls grew into bombs";
    // The counter never goes down when balls are trimmed, so passing 800 with a cap of 200 shows
    // that the cap was really at work.
    EXPECT_GT(manager->ballIndexTest, 4 * kCap) << "many more balls were made than the cap allows at once";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ChainReactionTest, BurstsLetOutAShareAFrameAndKeepEveryCount) {
    using DefaultNamespace::BallReleaseQueue;
    constexpr int kCap = 300;
    manager->BallLimitCount = kCap;
    BuildBoard();
    int shots = 0;
    int copies = 0;
    int bombCues = 0;
    const int listener = Script::BoardCues::AddListener([&](const Script::BoardCue& c) {
        // A multiplier's strength counts the ball that went in, which is already booked as a shot
        // or a released ball. An x3 therefore adds 2 copies.
        if (c.kind == Script::BoardCue::Kind::Multiplier) copies += static_cast<int>(c.strength) - 1;
        if (c.kind == Script::BoardCue::Kind::Bomb) ++bombCues;
    });

    // Twelve seconds of the chain, then the sources stop and the bursts already going play out.
    for (int frame = 0; frame < FramesFor(16.0f); ++frame) {
        // For the last four seconds no shots come and the rainbow bomb is not re-armed, but the
        // bands still work and grown balls can still burst.
        const bool pouring = frame < FramesFor(12.0f);
        if (pouring && frame % 6 == 0) {
            SpawnBall({0.0f, 11.0f, 0.0f}, /*falling=*/true);
            ++shots;
        }
        if (pouring && bomb->IsBroken() && frame % 60 == 0) bomb->Init();
        // Taken just before the frame, so the difference afterwards is what this one frame let
        // out.
        const int released = static_cast<int>(BallReleaseQueue::Count().released);
        engine.RunFrames(1);
        ASSERT_LE(BallReleaseQueue::Count().released - released, BallReleaseQueue::ballsPerFrame) << "frame " << frame;
        ASSERT_LE(LiveBallCount(), kCap) << "frame " << frame;
        ASSERT_LE(static_cast<int>(manager->BallList().size()), kCap) << "frame " << frame;
    }
    // The queue has to be empty before the totals are compared, since balls still waiting are
    // asked for but not yet released.
    RunUntilBurstsAreOut(600);
    Script::BoardCues::RemoveListener(listener);

    const BallReleaseQueue::Totals totals = BallReleaseQueue::Count();
    // Without any waiting the share would never have been tested, and the checks below would prove
    // little.
    EXPECT_GT(totals.mostWaiting, 0) << "bursts came together and waited their turn";
    EXPECT_EQ(totals.mostInOneFrame, BallReleaseQueue::ballsPerFrame);
    EXPECT_EQ(BallReleaseQueue::Pending(), 0);
    EXPECT_EQ(totals.bursts, bombCues) << "every bomb that went off released its balls";
    EXPECT_EQ(totals.released, totals.asked) << "every burst its full count";
    EXPECT_EQ(totals.dropped, 0);
    // For example, one shot that sets off a burst of 30 makes 31 balls, and if all 30 pass the x3
    // band they add 60 copies, 91 in all. Trimmed balls stay in the sum because the counter only
    // records balls made.
    EXPECT_EQ(manager->ballIndexTest, shots + copies + totals.released)
        << "every ball made is a shot, a multiplier's copy or a burst's ball";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ChainReactionTest, ABurstBeyondTheCapStaysWithinIt) {
    manager->BallLimitCount = 10;
    bomb = MakeZone<RainbowBomb>("Rainbow", {}, {1.0f, 1.0f}, "1");
    GameObject* model = GameObject::Create("Model");
    model->transform()->SetParent(bomb->transform(), false);
    model->AddComponent<engine::MeshRenderer>();
    fields.Object("model", model).Asset("mat/face", face);
    fields.Set(*bomb, "model", "model");
    fields.Set(*bomb, "modelRenderer", "model");
    fields.Set(*bomb, "ballOnHitCount", 1);
    fields.Set(*bomb, "onBombBallCount", 12);
    fields.Set(*bomb, "randomColorMats", engine::Json::array({"mat/face"}));
    bomb->gameObject()->SetActive(true);

    bomb->TriggerEnterByRaycast(SpawnBall({}), {});
    RunUntilBurstsAreOut();

    EXPECT_LE(LiveBallCount(), 10);
    // Fewer than 10 may be live, because trimming an old entry can take a pooled ball that is
    // already in use again under a newer one.
    EXPECT_GE(LiveBallCount(), 8);
    // Thirteen entries were made and the cap keeps 10, so the three oldest had to go.
    ASSERT_EQ(manager->BallList().size(), 10u);
    EXPECT_EQ(manager->ballIndexTest, 13) << "the hit ball and the twelve released";
    EXPECT_TRUE(IsLive(manager->BallList().back().get())) << "the newest ball stays";
}

// The board's cues: every listener hears every raise, in order, and listeners may come and go
// while a cue is delivered.
#include <gtest/gtest.h>

#include <vector>

#include "engine/pool/ObjectPool.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/shared/BoardCues.h"
#include "tests/game/gameplay/PegfallTestWorld.h"

namespace Script {
namespace {

// Registers listeners on the static BoardCues list and records what they hear, first with cues
// raised by hand, then with one raised by a ball on the running engine. Listeners are removed in
// the middle of a delivery to pin down who still hears that cue. The list outlives a test and the
// lambdas capture locals by reference, so a test has to unregister its listeners before it ends.
TEST(BoardCues, EveryListenerHearsEachCueAndMayLeaveWhileHearingIt) {
    const int before = BoardCues::ListenerCount();
    std::vector<BoardCue> first;
    std::vector<BoardCue> second;
    int secondId = 0;
    const int firstId = BoardCues::AddListener([&](const BoardCue& c) {
        first.push_back(c);
        if (c.kind == BoardCue::Kind::Bomb) BoardCues::RemoveListener(secondId);
    });
    secondId = BoardCues::AddListener([&](const BoardCue& c) { second.push_back(c); });
    EXPECT_EQ(BoardCues::ListenerCount(), before + 2);

    BoardCues::Raise(BoardCue::Kind::Multiplier, {1, 2, 0}, 3.0f);
    BoardCues::Raise(BoardCue::Kind::Bomb, {0, 0, 0});
    BoardCues::Raise(BoardCue::Kind::ObstacleHit, {0, 0, 0}, 2.0f);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].kind, BoardCue::Kind::Multiplier);
    EXPECT_FLOAT_EQ(first[0].position.x, 1.0f);
    EXPECT_FLOAT_EQ(first[0].strength, 3.0f);
    // The one cue is the multiplier; the first listener ran earlier in the bomb's delivery and
    // took this one out.
    EXPECT_EQ(second.size(), 1u) << "removed during the bomb cue, before hearing it";

    // A listener removing one registered before it: nobody is skipped.
    std::vector<int> order;
    int victim = 0;
    victim = BoardCues::AddListener([&](const BoardCue&) { order.push_back(1); });
    const int remover = BoardCues::AddListener([&](const BoardCue&) {
        order.push_back(2);
        BoardCues::RemoveListener(victim);
    });
    const int last = BoardCues::AddListener([&](const BoardCue&) { order.push_back(3); });
    BoardCues::Raise(BoardCue::Kind::Modifier, {0, 0, 0}, 1.0f);
    BoardCues::Raise(BoardCue::Kind::Modifier, {0, 0, 0}, 1.0f);
    // The first raise gives 1, 2, 3: the victim has run before the remover drops it, and the last
    // listener still gets its turn. The second raise gives 2, 3.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 2, 3}));
    BoardCues::RemoveListener(remover);
    BoardCues::RemoveListener(last);

    BoardCues::RemoveListener(firstId);
    // An id that was never handed out must leave the list unchanged.
    BoardCues::RemoveListener(12345);
    BoardCues::Raise(BoardCue::Kind::ColaExplosion, {0, 0, 0});
    EXPECT_EQ(first.size(), 5u) << "heard the two modifier cues, then nothing";
    EXPECT_EQ(BoardCues::ListenerCount(), before);
    EXPECT_EQ(BoardCues::AddListener(nullptr), 0);
}

class BallBombCue : public PegfallTestWorld {
protected:
    void SetUp() override {
        PegfallTestWorld::SetUp();
        Build();
    }
};

TEST_F(BallBombCue, ABallGrownIntoABombCuesOnceWhenItBursts) {
    std::vector<BoardCue> cues;
    const int id = BoardCues::AddListener([&](const BoardCue& c) { cues.push_back(c); });
    DefaultNamespace::Ball* bomb = AddBall(0.0f);
    bomb->ScaleModify(4.0f);
    engine.RunFor(0.9f);
    EXPECT_TRUE(cues.empty()) << "not before the burst";
    // The position is read before the burst, which falls between 0.9 and 1.1 s.
    const engine::Vector3 at = bomb->transform()->position();
    engine.RunFor(0.2f);
    ASSERT_FALSE(engine::ObjectPool::IsSpawned(bomb->gameObject()));
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].kind, BoardCue::Kind::Bomb);
    EXPECT_NEAR(cues[0].position.x, at.x, 0.5f);
    BoardCues::RemoveListener(id);
}

}  // namespace
}  // namespace Script

// Moving and rotating board parts stepped frame by frame: waits, loops, yoyo and restart,
// continuous spin, restarting from where the part is, and the live retune.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/core/Transform.h"
#include "game/gameplay/moving/MovingObject.h"
#include "game/gameplay/moving/RotationObject.h"
#include "tests/game/gameplay/BoardTestWorld.h"

namespace {

using Moving::MovingObject;
using Moving::RotationObject;

// Whole frames of 1/60 s, so every sample falls exactly on the time it names.
int Frames(double seconds) { return static_cast<int>(std::lround(seconds * 60.0)); }

// Fixture for parts whose motion is sampled at given times. A test builds a part with MakeMover or
// MakeRotator, then calls RunTo with rising times measured from that moment.
class MovingPartsTest : public BoardTestWorld {
protected:
    // The retune switch is static, so a test that turns it on would change how parts behave in the
    // tests after it. It is cleared here even when an assertion ended the test early.
    void TearDown() override {
        MovingObject::liveRetune = false;
        BoardTestWorld::TearDown();
    }

    /// A moving part at (1, 2) going by (2, 0, 0); `configure` sets its fields before it wakes.
    MovingObject* MakeMover(const std::function<void(MovingObject&)>& configure) {
        auto* go = Make("Mover");
        // The object is inactive while the component is added, so the part first wakes at
        // SetActive(true), with the offset and everything from configure already in place.
        go->SetActive(false);
        go->transform()->SetPosition({1.0f, 2.0f, 0.0f});
        auto* m = go->AddComponent<MovingObject>();
        m->moveToward = {2.0f, 0.0f, 0.0f};
        configure(*m);
        go->SetActive(true);
        return m;
    }

    // Same order as MakeMover: the fields are set while the object is inactive, and switching it
    // on starts the turn with them.
    RotationObject* MakeRotator(const std::function<void(RotationObject&)>& configure) {
        auto* go = Make("Rotator");
        go->SetActive(false);
        auto* r = go->AddComponent<RotationObject>();
        configure(*r);
        go->SetActive(true);
        return r;
    }

    /// Runs until `seconds` after the part was made.
    void RunTo(double seconds) {
        // The target is an absolute frame number and just the difference is run, so rounding does
        // not add up over several samples. After RunTo(0.5) at frame 30, RunTo(1.25) runs 45 more
        // to frame 75.
        const int target = Frames(seconds);
        engine.RunFrames(target - framesRun);
        framesRun = target;
    }

    static float X(const engine::Component* c) { return c->transform()->position().x; }
    static float Z(const engine::Component* c) { return c->transform()->localRotation().eulerAngles().z; }

    // Frames run through RunTo since the current part was made. A test that makes several parts
    // must set it back to 0 for each one, or the later samples would be taken too early.
    int framesRun = 0;
};

// Sine ease-in, starting slowly: half the time covers 1 - cos(45 degrees), about 0.293 of the way,
// so a move from 1 to 3 is then at about 1.586.
float InSine(float t) { return 1.0f - std::cos(t * std::numbers::pi_v<float> / 2.0f); }

// An expected value at a time in seconds since the part was made. The movers read x as a position,
// the rotators as an angle.
struct Sample {
    double at;
    float x;
};

struct MoveCase {
    const char* name;
    bool loop;
    bool pingpong;
    float startDelay;
    std::vector<Sample> samples;
};

// The restart case has a cycle of 1.5 s, wait included: 2.5 s is 1.0 s into the second cycle,
// halfway through its move. The yoyo case is back at 2.5 s, rests until 3.5 s and is halfway out
// again at 4.0 s.
TEST_F(MovingPartsTest, MovingObjectWaitsMovesAndLoopsAsSet) {
    // Moves from x = 1 to x = 3 in 1 s (linear), after startDelay.
    const std::vector<MoveCase> cases = {
        {"once: waits, moves, stays", false, false, 0.5f, {{0.5, 1.0f}, {1.0, 2.0f}, {1.5, 3.0f}, {4.0, 3.0f}}},
        {"restart: jumps back and waits again",
         true,
         false,
         0.5f,
         {{1.25, 2.5f}, {1.55, 1.0f}, {2.0, 1.0f}, {2.5, 2.0f}, {2.95, 2.9f}, {3.05, 1.0f}}},
        {"yoyo: back at once, rests twice the wait at the start",
         true,
         true,
         0.5f,
         {{1.0, 2.0f}, {1.5, 3.0f}, {2.0, 2.0f}, {2.5, 1.0f}, {3.0, 1.0f}, {3.5, 1.0f}, {4.0, 2.0f}}},
    };
    for (const MoveCase& c : cases) {
        framesRun = 0;
        MovingObject* m = MakeMover([&](MovingObject& o) {
            o.loop = c.loop;
            o.pingpong = c.pingpong;
            o.startDelay = c.startDelay;
            o.durationToMove = 1.0f;
            o.moveEase = engine::Ease::Linear;
        });
        // The target is known as soon as the part wakes, before any frame of the wait has run: (1,
        // 2, 0) plus the offset (2, 0, 0).
        EXPECT_EQ(m->targetPosition(), (engine::Vector3{3.0f, 2.0f, 0.0f})) << c.name;
        for (const Sample& s : c.samples) {
            RunTo(s.at);
            EXPECT_NEAR(X(m), s.x, 1e-3f) << c.name << " at " << s.at;
        }
        EXPECT_EQ(static_cast<bool>(m->moveSeq()), c.loop) << c.name << ": only a loop keeps running";
        // The frame after Destroy lets the removal take effect before the next case builds its own
        // part.
        engine::Destroy(m->gameObject());
        Frame();
        framesRun = 0;
    }
}

// With untouched fields there is no wait, and a full cycle takes 6 s, so the sample at 7.5 s must
// equal the one at 1.5 s.
TEST_F(MovingPartsTest, DefaultsGlideThereAndBackWithInSineThreeSecondsEachWay) {
    MovingObject* m = MakeMover([](MovingObject&) {});
    RunTo(1.5);
    EXPECT_NEAR(X(m), 1.0f + 2.0f * InSine(0.5f), 1e-4f);
    RunTo(3.0);
    EXPECT_NEAR(X(m), 3.0f, 1e-4f);
    RunTo(6.0);
    EXPECT_NEAR(X(m), 1.0f, 1e-4f);
    RunTo(7.5);
    EXPECT_NEAR(X(m), 1.0f + 2.0f * InSine(0.5f), 1e-4f);
}

// The sample at 1.0 s tells the cases apart: an undisturbed first run would be at x = 3 by then,
// and so would a new run that added the offset again and headed for x = 4.
TEST_F(MovingPartsTest, InitRestartsFromWhereThePartIs) {
    MovingObject* m = MakeMover([](MovingObject& o) {
        o.loop = false;
        o.durationToMove = 1.0f;
        o.moveEase = engine::Ease::Linear;
    });
    RunTo(0.5);
    ASSERT_NEAR(X(m), 2.0f, 1e-4f);
    m->Init();
    EXPECT_NEAR(X(m), 2.0f, 1e-4f) << "not put back";
    RunTo(1.0);
    EXPECT_NEAR(X(m), 2.5f, 1e-4f) << "from x = 2 towards x = 3 in a new second";
    RunTo(2.0);
    EXPECT_NEAR(X(m), 3.0f, 1e-4f);
}

// The new offset counts from the place where the part woke, not from where it stands: 1 - 2 = -1,
// while from x = 3 it would be 1. The upward offset was replaced before the switch went on, so y
// stays 2.
TEST_F(MovingPartsTest, LiveRetuneRestartsTowardsTheNewOffsetOnlyWhenSwitchedOn) {
    MovingObject* m = MakeMover([](MovingObject& o) {
        o.loop = false;
        o.durationToMove = 1.0f;
        o.moveEase = engine::Ease::Linear;
    });
    RunTo(0.5);
    m->moveToward = {0.0f, 4.0f, 0.0f};
    RunTo(1.5);
    EXPECT_NEAR(X(m), 3.0f, 1e-4f) << "a built game ignores changed values";

    MovingObject::liveRetune = true;
    m->moveToward = {-2.0f, 0.0f, 0.0f};
    RunTo(3.0);
    EXPECT_EQ(m->targetPosition(), (engine::Vector3{-1.0f, 2.0f, 0.0f}));
    EXPECT_NEAR(X(m), -1.0f, 1e-4f);
}

struct TurnCase {
    const char* name;
    bool loop;
    bool pingpong;
    std::vector<Sample> samples;  // x holds the expected z angle in [0, 360)
};

// The incremental case adds another 90 degrees per loop without turning back: at 4.5 s it has
// turned 405 degrees, which reads as 45.
TEST_F(MovingPartsTest, RotationObjectTurnsBackAndForthOrKeepsAdding) {
    // 90 degrees per second about z, linear.
    const std::vector<TurnCase> cases = {
        {"once", false, false, {{0.5, 45.0f}, {1.0, 90.0f}, {3.0, 90.0f}}},
        {"yoyo", true, true, {{0.5, 45.0f}, {1.0, 90.0f}, {1.5, 45.0f}, {2.0, 0.0f}, {2.5, 45.0f}}},
        {"incremental", true, false, {{0.5, 45.0f}, {1.5, 135.0f}, {2.5, 225.0f}, {4.5, 45.0f}}},
    };
    for (const TurnCase& c : cases) {
        framesRun = 0;
        RotationObject* r = MakeRotator([&](RotationObject& o) {
            o.rotateTo = {0.0f, 0.0f, 90.0f};
            o.durationToRotate = 1.0f;
            o.loop = c.loop;
            o.pingpong = c.pingpong;
        });
        for (const Sample& s : c.samples) {
            RunTo(s.at);
            const float z = Z(r);
            // The difference is taken to the nearest multiple of 360, so an angle of 359.995
            // counts as 0.005 away from 0 rather than almost a full turn.
            const float diff = std::fabs(std::remainder(z - s.x, 360.0f));
            EXPECT_LT(diff, 1e-2f) << c.name << " at " << s.at << ": z = " << z;
        }
        engine::Destroy(r->gameObject());
        Frame();
    }
}

// A full turn in 3 s is 120 degrees per second: 3.75 s gives 450, read as 90, and 8.25 s gives
// 990, read as 270. The sequence must still be alive after that.
TEST_F(MovingPartsTest, ADefaultRotationObjectSpinsAFullTurnEveryThreeSeconds) {
    RotationObject* r = MakeRotator([](RotationObject&) {});
    for (const Sample s : {Sample{0.75, 90.0f}, Sample{1.5, 180.0f}, Sample{3.75, 90.0f}, Sample{8.25, 270.0f}}) {
        RunTo(s.at);
        EXPECT_NEAR(std::fabs(std::remainder(Z(r) - s.x, 360.0f)), 0.0f, 1e-2f) << "at " << s.at;
    }
    EXPECT_TRUE(r->rotateSeq());
}

TEST_F(MovingPartsTest, PartsStandStillWhileThePauseHoldsGameTime) {
    MovingObject* m = MakeMover([](MovingObject& o) { o.moveEase = engine::Ease::Linear; });
    RunTo(1.5);
    const float x = X(m);
    engine::Time::timeScale = 0.0f;
    // These frames bypass RunTo and are not counted in framesRun, which is fine because no sample
    // by time follows. At 1.5 s the part is midway on its outward leg, so one frame after the
    // pause must raise x.
    engine.RunFrames(60);
    EXPECT_FLOAT_EQ(X(m), x);
    engine::Time::timeScale = 1.0f;
    engine.RunFrames(1);
    EXPECT_GT(X(m), x);
}

}  // namespace

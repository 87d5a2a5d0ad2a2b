// The fast button under a finger, through scripted input and the UI input dispatcher, with the
// real-time clock injected (and once with the engine's own real time).
#include "engine/ui/Image.h"
#include "game/metagame/uiframework/FastButton.h"
#include "tests/game/metagame/MetagameWorld.h"

using Moravel::UI::FastButton;

namespace {

class FastButtonTest : public MetagameWorld {
protected:
    void SetUp() override {
        MetagameWorld::SetUp();
        auto* canvasGo = engine::RectTransform::Create("Canvas", nullptr, {1080, 1920})->gameObject();
        canvasGo->AddComponent<engine::Canvas>();
        auto* go = engine::RectTransform::Create("Fast", canvasGo->transform(), {300, 200})->gameObject();
        go->AddComponent<engine::Image>();
        button = go->AddComponent<FastButton>();
        button->onClick.AddListener([this] { ++fired; });
        engine.RunFrames(1);
        at = Middle(go);
        away = {at.x, at.y + 600};
    }

    /// A finger goes down on the button at real time `t` and lifts over it, or elsewhere.
    void PressAt(double t, bool releaseElsewhere = false) {
        FastButton::SetClock([t] { return t; });
        Play({{1, "down", at}, {2, releaseElsewhere ? "move" : "up", releaseElsewhere ? away : at}});
        engine.RunFrames(2);
        if (releaseElsewhere) {
            Play({{1, "up", away}});
            engine.RunFrames(1);
        }
        engine.RunFrames(1);
    }

    FastButton* button = nullptr;
    int fired = 0;
    engine::Vector2 at, away;
};

}  // namespace

TEST_F(FastButtonTest, FiresOnThePressAtMostTwiceASecondOfRealTime) {
    const struct {
        const char* what;
        std::vector<double> presses;
        int fired;
    } cases[] = {
        {"in the first half second", {0.3}, 0},
        {"at 0.5 s", {0.5}, 1},
        {"0.4 s apart", {1.0, 1.4}, 1},
        {"0.5 s apart", {1.0, 1.5}, 2},
        {"a burst, then a pause", {1.0, 1.1, 1.2, 1.3, 1.6}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        button->sec = 0;
        fired = 0;
        for (double t : c.presses) PressAt(t);
        EXPECT_EQ(fired, c.fired);
    }
}

TEST_F(FastButtonTest, FiresOnThePressNotOnTheRelease) {
    FastButton::SetClock([] { return 2.0; });
    Play({{1, "down", at}});
    engine.RunFrames(2);
    EXPECT_EQ(fired, 1);  // the finger is still down
    EXPECT_FLOAT_EQ(button->sec, 2.0f);
    FastButton::SetClock([] { return 9.0; });  // long after: a click on release would fire
    Play({{1, "up", at}});
    engine.RunFrames(2);
    EXPECT_EQ(fired, 1);

    PressAt(20.0, /*releaseElsewhere=*/true);
    EXPECT_EQ(fired, 2);  // fired on the press, the release elsewhere changes nothing
}

TEST_F(FastButtonTest, FiresEvenWhenNotInteractable) {
    button->interactable = false;
    PressAt(3.0);
    EXPECT_EQ(fired, 1);
}

TEST_F(FastButtonTest, CountsRealTimeSoAPausedGameKeepsTheHalfSecondRule) {
    FastButton::SetClock(nullptr);  // the engine's real time: 1/60 s a frame headless
    engine.RunFrames(40);
    engine::Time::timeScale = 0;
    const double t0 = engine::Time::time;
    Play({{1, "down", at}, {2, "up", at}});
    engine.RunFrames(3);
    EXPECT_EQ(fired, 1);
    engine.RunFrames(20);  // 0.4 s of real time after the first press
    Play({{1, "down", at}, {2, "up", at}});
    engine.RunFrames(3);
    EXPECT_EQ(fired, 1);
    engine.RunFrames(10);  // now 0.6 s
    Play({{1, "down", at}, {2, "up", at}});
    engine.RunFrames(3);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(engine::Time::time, t0);  // game time stood still all along
}

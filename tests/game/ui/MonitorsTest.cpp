/*
 * Checks how numbers become text and when the monitors write that text. Two plain tests cover the
 * number formatting; the rest build an input manager and monitors by hand, change the ball count
 * or score, and step the engine, since a monitor looks at its value once the frames run. A monitor
 * writes only when the value differs from the one it last took, and takes none while the input
 * manager or the level settings are missing. The last test repeats the check on the complete
 * board.
 */
#include <cmath>
#include <limits>

#include "engine/render/TextMesh.h"
#include "game/ui/ingame/GeneralNumberFormat.h"
#include "game/ui/ingame/IntValueMonitor.h"
#include "game/ui/ingame/ScoreMonitor.h"
#include "tests/game/ui/InGameUiWorld.h"

using Script::UI::GeneralNumberFormat;
using Script::UI::IntValueMonitor;
using Script::UI::ScoreMonitor;

namespace {

// The monitors over an input manager that holds a level of `balls` balls.
class MonitorsTest : public InGameUiWorld {
protected:
    // Needed before a monitor shows anything: monitors take their values only while an input
    // manager and level settings both exist. The settings are static state, kept in `settings` too
    // so that a test can clear and restore them.
    void MakeInput(int balls = 10) {
        auto* go = engine::GameObject::Create("InputManager");
        go->SetActive(false);
        inputManager = go->AddComponent<InputManager>();
        inputManager->gameState = gameState;
        inputManager->scoreValue = scoreValue;
        inputManager->ballShooter = engine::GameObject::Create("Shooter");
        go->SetActive(true);
        settings = MakeSettings("Level_1", balls);
        InputManager::levelSettings = settings;
    }

    IntValueMonitor* MakeBallMonitor(bool withText, bool withInGameText) {
        auto* go = engine::GameObject::Create("Balls");
        // Off until the texts are assigned, so the monitor does not wake with empty references.
        go->SetActive(false);
        auto* m = go->AddComponent<IntValueMonitor>();
        if (withText) {
            uiText = engine::GameObject::Create("BallsText")->AddComponent<engine::Text>();
            // No number is ever formatted as a lone "-", so finding it later proves that nothing
            // was written.
            uiText->text = "-";
            m->text = uiText;
        }
        if (withInGameText) {
            boardText = engine::GameObject::Create("BallsOnBoard")->AddComponent<engine::TextMesh>();
            boardText->text = "-";
            m->inGameText = boardText;
        }
        go->SetActive(true);
        return m;
    }

    ScoreMonitor* MakeScoreMonitor() {
        auto* go = engine::GameObject::Create("Score");
        go->SetActive(false);
        auto* m = go->AddComponent<ScoreMonitor>();
        scoreText = engine::GameObject::Create("ScoreText")->AddComponent<engine::Text>();
        scoreText->text = "-";
        m->text = scoreText;
        go->SetActive(true);
        return m;
    }

    std::shared_ptr<LevelSettings> settings;
    // Point at the texts made last; a second call that makes the same kind of text replaces the
    // pointer, and the earlier object stays in the scene.
    engine::Text* uiText = nullptr;
    engine::TextMesh* boardText = nullptr;
    engine::Text* scoreText = nullptr;
};

}  // namespace

TEST(GeneralNumberFormat, FloatsInTheGeneralFormat) {
    struct Case {
        float value;
        const char* text;
    };
    // Seven significant digits with trailing zeros dropped, and scientific form from 1E+07 upwards
    // or below 0.0001. 12345678 is 1.2345678 times ten to the seventh, which rounds to
    // 1.234568E+07. Negative zero loses its sign.
    const Case cases[] = {
        {12.5f, "12.5"},
        {100.0f, "100"},
        {0.5f, "0.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-2.25f, "-2.25"},
        {0.1f, "0.1"},                  // not 0.100000001
        {0.1f + 0.2f, "0.3"},           // seven digits hide the float's error
        {1.0000001f, "1"},
        {123.456789f, "123.4568"},      // rounded at the seventh digit
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"},  // eight integral digits go scientific
        {10000000.0f, "1E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.000012345f, "1.2345E-05"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::nanf(""), "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(GeneralNumberFormat::Float(c.value), c.text) << c.text;
    EXPECT_EQ(ScoreMonitor::Format(12.5f), "Score 12.5");
}

TEST(GeneralNumberFormat, TruncationTowardZero) {
    EXPECT_EQ(GeneralNumberFormat::TruncateTowardZero(149.9f), 149);
    // Tells truncation from rounding down, which would give -3.
    EXPECT_EQ(GeneralNumberFormat::TruncateTowardZero(-2.7f), -2);
    EXPECT_EQ(GeneralNumberFormat::TruncateTowardZero(0.99f), 0);
    // Too large for an int, where a plain C++ cast is undefined; the result has to stop at the
    // nearest limit. The lower limit is written as a subtraction because 2147483648 does not fit
    // in an int.
    EXPECT_EQ(GeneralNumberFormat::TruncateTowardZero(3e10f), 2147483647);
    EXPECT_EQ(GeneralNumberFormat::TruncateTowardZero(-3e10f), -2147483647 - 1);
    // NaN has no integer value either and is defined here as 0.
    EXPECT_EQ(GeneralNumberFormat::TruncateTowardZero(std::nanf("")), 0);
}

TEST_F(MonitorsTest, BallsLeftShowInTheFirstFrameThenAfterEachShot) {
    MakeInput(10);
    MakeBallMonitor(true, true);
    EXPECT_EQ(uiText->text, "-");  // started before any value was taken: nothing written
    engine.RunFrames(1);
    EXPECT_EQ(uiText->text, "10");
    EXPECT_EQ(boardText->text, "10");
    // Lowers the runtime count directly, so no ball or physics is needed: 10 becomes 9 and shows
    // after the next frame.
    settings->ballLimit->RuntimeValue -= 1;  // a shot
    engine.RunFrames(1);
    EXPECT_EQ(uiText->text, "9");
    EXPECT_EQ(boardText->text, "9");
}

TEST_F(MonitorsTest, OnlyTheTextsThatAreSetAreWritten) {
    MakeInput(4);
    // The unset text is a null reference here, so writing to it without a check would not get past
    // the next frame.
    MakeBallMonitor(false, true);
    engine.RunFrames(1);
    EXPECT_EQ(boardText->text, "4");
    MakeBallMonitor(true, false);
    engine.RunFrames(1);
    EXPECT_EQ(uiText->text, "4");
}

TEST_F(MonitorsTest, AnUnchangedValueIsNeverRewritten) {
    MakeInput(10);
    MakeBallMonitor(true, false);
    engine.RunFrames(1);
    ASSERT_EQ(uiText->text, "10");
    // Overwrites the text behind the monitor's back. If it survives, the monitor compares values
    // and not the shown text, and a change undone between two frames goes unseen.
    uiText->text = "untouched";
    settings->ballLimit->RuntimeValue = 9;  // and back before the next frame looks
    settings->ballLimit->RuntimeValue = 10;
    engine.RunFrames(3);
    EXPECT_EQ(uiText->text, "untouched");
}

// Zero counts as no change from the start, so the placeholder stays until the value first differs
// from 0.
TEST_F(MonitorsTest, ZeroInTheFirstFrameWritesNothing) {
    MakeInput(0);
    MakeBallMonitor(true, false);
    auto* score = MakeScoreMonitor();
    (void)score;
    engine.RunFrames(2);
    EXPECT_EQ(uiText->text, "-");
    EXPECT_EQ(scoreText->text, "-");  // the score starts at 0 as well
}

TEST_F(MonitorsTest, ScoreShowsInTheGeneralFormat) {
    MakeInput();
    MakeScoreMonitor();
    engine.RunFrames(1);  // the input manager's start resets the score
    for (auto [value, text] : {std::pair{12.5f, "Score 12.5"}, {100.0f, "Score 100"}, {0.5f, "Score 0.5"}}) {
        scoreValue->RuntimeValue = value;
        engine.RunFrames(1);
        EXPECT_EQ(scoreText->text, text);
    }
}

TEST_F(MonitorsTest, WithoutInputManagerOrLevelSettingsNothingHappens) {
    MakeBallMonitor(true, false);
    MakeScoreMonitor();
    scoreValue->RuntimeValue = 3.0f;
    engine.RunFrames(2);  // no input manager
    EXPECT_EQ(uiText->text, "-");
    EXPECT_EQ(scoreText->text, "-");

    MakeInput(10);
    // Must follow `MakeInput()`, which sets the level settings; the `settings` member still holds
    // them for the last step.
    InputManager::levelSettings = nullptr;
    engine.RunFrames(2);  // an input manager without level settings
    EXPECT_EQ(uiText->text, "-");
    EXPECT_EQ(scoreText->text, "-");

    InputManager::levelSettings = settings;
    scoreValue->RuntimeValue = 3.0f;  // the input manager's start reset it
    engine.RunFrames(1);
    EXPECT_EQ(uiText->text, "10");
    EXPECT_EQ(scoreText->text, "Score 3");
}

TEST_F(MonitorsTest, TheRunningPanelShowsScoreAndBallsDuringPlay) {
    Build();
    Tap("WaitingPanel");
    EXPECT_EQ(TextAt("RunningPanel/Balls"), "30");  // the first map pours 30
    // Written after the tap has run its frames, so the reset at the input manager's start is
    // already past.
    scoreValue->RuntimeValue = 42.25f;
    engine.RunFrames(1);
    EXPECT_EQ(TextAt("RunningPanel/Score"), "Score 42.25");
}

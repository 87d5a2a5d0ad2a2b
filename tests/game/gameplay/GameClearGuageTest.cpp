/*
 * Checks a gauge whose line climbs past rows filled with balls and lights one star for each step.
 * The fixture lays out three probe start points one unit apart and a star with an On and an Off
 * child for each. FillRows places still balls in the rows by hand. Two tests call UpdateLine
 * themselves, and the last one lets the gauge decide when to check, which depends on the input
 * manager and the game state. The line takes time to move, so tests run the engine for a while
 * before reading its position.
 */
#include "game/triggers/clear/GameClearGuage.h"

#include "engine/core/LayerMask.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/gameplay/input/InputManager.h"
#include "tests/game/gameplay/PegfallTestWorld.h"

using Script::CustomTrigger::GameClearGuage;

namespace {

// Three probe rows at y = 0, 1, 2 and a star beside each; balls fill the rows from the bottom.
class GameClearGuageTest : public PegfallTestWorld {
protected:
    void SetUp() override {
        PegfallTestWorld::SetUp();
        auto* go = engine::GameObject::Create("Guage");
        go->SetActive(false);
        guage = go->AddComponent<GameClearGuage>();
        auto* line = engine::GameObject::Create("Line");
        // Starts one unit below the lowest row, so arriving at y = 0 is a real move even with no
        // balls.
        line->transform()->SetPosition({0.0f, -1.0f, 0.0f});
        guage->guageLine = line;
        for (int i = 0; i < 3; ++i) {
            auto* start = engine::GameObject::Create("Start" + std::to_string(i));
            start->transform()->SetPosition({-1.0f, static_cast<float>(i), 0.0f});
            guage->guageLineRayCastStartPoints.emplace_back(start->transform());
            auto* star = engine::GameObject::Create("Star" + std::to_string(i));
            star->transform()->SetPosition({-2.0f, static_cast<float>(i), 0.0f});
            // The order matters: On becomes child 0 and Off child 1, and the checks below find
            // them by index.
            for (const char* child : {"On", "Off"}) {
                engine::GameObject::Create(child)->transform()->SetParent(star->transform());
            }
            guage->stars.emplace_back(star->transform());
        }
        go->SetActive(true);
        engine.RunFrames(1);
    }

    // Puts three balls into each of the lowest rows, at x = 0, 2 and 4. With radius 0.3 they do
    // not touch, and with no rigidbody they stay where they are put. Balls from earlier calls are
    // kept.
    void FillRows(int rows) {
        for (int row = 0; row < rows; ++row) {
            for (int i = 0; i < 3; ++i) {
                auto* ball = engine::GameObject::Create("PileBall");
                ball->layer = engine::LayerMask::NameToLayer("Ball");
                ball->transform()->SetPosition({static_cast<float>(i) * 2.0f, static_cast<float>(row), 0.0f});
                ball->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
            }
        }
        // Brings the new positions into the physics world, so a probe made before the next physics
        // step already finds the balls.
        engine::Physics2D::SyncTransforms();
    }

    bool Lit(int star) const { return guage->stars[star]->GetChild(0)->gameObject()->activeSelf(); }

    GameClearGuage* guage = nullptr;
};

}  // namespace

// With no balls, row 0 is the first short one: index 0, line at y = 0, one star. With two full
// rows it is row 2: index 2, y = 2, three stars. So the star count is the index plus one, and a
// single star is already a clear.
TEST_F(GameClearGuageTest, TheLineMovesToTheFirstRowWithFewerThanTwoBalls) {
    struct Case {
        int rows;
        float lineY;
        int stars;
    };
    for (const Case& c : {Case{0, 0.0f, 1}, Case{2, 2.0f, 3}}) {
        SCOPED_TRACE(c.rows);
        FillRows(c.rows);
        guage->UpdateLine();
        engine.RunFor(0.45f);
        EXPECT_EQ(guage->currenTopOfGuagePointIndex, static_cast<int>(c.lineY));
        EXPECT_NEAR(guage->guageLine->transform()->position().y, c.lineY, 1e-4f);
        EXPECT_EQ(guage->CurrentStar(), c.stars);
        EXPECT_EQ(guage->GetStar(), c.stars);
        EXPECT_TRUE(guage->IsClear());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Lit(i), i < c.stars) << i;
            EXPECT_EQ(guage->stars[i]->GetChild(1)->gameObject()->activeSelf(), i >= c.stars) << i;
        }
    }
}

// No row is short here, so the search has to end on the last start point, index 2, instead of
// running past it.
TEST_F(GameClearGuageTest, EveryRowFullTakesTheLineToTheLastStartPoint) {
    FillRows(3);
    guage->UpdateLine();
    engine.RunFor(0.45f);
    EXPECT_EQ(guage->currenTopOfGuagePointIndex, 2);
    EXPECT_EQ(guage->CurrentStar(), 3);
}

TEST_F(GameClearGuageTest, ChecksRunOnlyWhileRunningAndAtMostTwiceASecond) {
    FillRows(1);
    engine.RunFor(1.0f);  // no input manager yet: no checks
    EXPECT_EQ(guage->CurrentStar(), 0);
    EXPECT_FALSE(guage->IsClear());

    auto* inputObject = engine::GameObject::Create("Input");
    inputObject->SetActive(false);
    auto* input = inputObject->AddComponent<InputManager>();
    input->gameState = gameState;
    inputObject->SetActive(true);
    engine.RunFor(1.0f);  // waiting for the start: still no checks
    // Row 0 is full, so a check would have moved the index to 1. Staying at 0 shows that none ran.
    EXPECT_EQ(guage->currenTopOfGuagePointIndex, 0);
    EXPECT_EQ(guage->CurrentStar(), 0);

    // The first check comes with the next frame; the half second pause counts from there.
    gameState->CurrentState.SetValue(GameState::Running);
    engine.RunFrames(1);
    EXPECT_EQ(guage->currenTopOfGuagePointIndex, 1);
    FillRows(2);  // a second row arrives; the next check waits for its half second
    engine.RunFor(0.4f);
    EXPECT_EQ(guage->currenTopOfGuagePointIndex, 1);
    // 0.4 + 0.15 = 0.55 seconds since the last check, just over the half second.
    engine.RunFor(0.15f);
    EXPECT_EQ(guage->currenTopOfGuagePointIndex, 2);
}

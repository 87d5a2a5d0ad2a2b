/*
 * Hands balls of chosen weight straight to a clear check that adds weights up, then reads back the
 * stars, the text and the bar. The fixture builds a goal object with a bar and a label as children
 * and fills the checker's fields by name while the object is inactive. A test calls Init to start
 * a level, passes balls in through TriggerEnterByRaycast and compares. Total, stars and clear
 * state can be read right after a ball, while the text, the bar and the level data follow on the
 * next engine frame.
 */
#include "game/triggers/clear/GameClearCheckerByBallWeight.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ball/Ball.h"
#include "tests/game/gameplay/EditorFields.h"

using DefaultNamespace::Ball;
using Script::CustomTrigger::GameClearCheckerByBallWeight;

namespace {

// The checker, text and bar pointers are borrowed from scene objects. The settings and level data
// are shared with the checker, so tests can read what it writes into them.
class GameClearCheckerByBallWeightTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineRuntime::Install(engine);
        // Has to come before the fields are set: EditorFields looks the checker up in this
        // registry and fails the test when its type is not there.
        RegisterGameplayCoreTypes(engine::TypeRegistry::Global());
        engine::SceneManager::CreateScene("Test");
        settings->ballLimit = std::make_shared<IntVariable>();

        auto* go = engine::GameObject::Create("Goal");
        // Inactive until the fields below are in place, so the checker wakes up fully wired.
        go->SetActive(false);
        checker = go->AddComponent<GameClearCheckerByBallWeight>();
        auto* bar = engine::GameObject::Create("Bar");
        bar->transform()->SetParent(go->transform());
        // Three different scale values make it visible later that only x is driven, while y and z
        // keep 0.2 and 3.
        bar->transform()->SetLocalScale({0.5f, 0.2f, 3.0f});
        auto* label = engine::GameObject::Create("Label");
        label->transform()->SetParent(go->transform());
        text = label->AddComponent<engine::TextMesh>();

        EditorFields fields;
        fields.Object("bar", bar).Object("label", label).Asset("data/Level", level);
        fields.Set(*checker, "globalLevelData", "data/Level");
        fields.Set(*checker, "text", "label");
        fields.Set(*checker, "starGuage", "bar");
        // The three widths are the x scale the bar reaches at the goal of each star. Between goals
        // it grows in proportion to the total.
        fields.Set(*checker, "oneStarWidthOfGuage", 0.3);
        fields.Set(*checker, "twoStarWidthOfGuage", 0.6);
        fields.Set(*checker, "threeStarWidthOfGuage", 1.0);
        go->SetActive(true);
        this->bar = bar->transform();
    }

    // The checker adds up score as the weight. It is set after Init so that the chosen value is
    // the one that gets weighed.
    Ball* MakeBall(float weight) {
        auto* b = engine::GameObject::Create("Ball")->AddComponent<Ball>();
        b->Init();
        b->score = weight;
        return b;
    }

    engine::Engine engine;
    std::shared_ptr<LevelSettings> settings = std::make_shared<LevelSettings>();
    std::shared_ptr<PlayingLevelData> level = std::make_shared<PlayingLevelData>();
    GameClearCheckerByBallWeight* checker = nullptr;
    engine::TextMesh* text = nullptr;
    engine::Transform* bar = nullptr;
};

}  // namespace

// The goals here are 50, 100 and 150. The bar's x scale is the width of the next star times total
// / next goal: 75 aims at the second star, so 0.6 * 75 / 100 = 0.45, and 120 aims at the third, so
// 1.0 * 120 / 150 = 0.8. From 150 on it stays at 1. The text drops the fraction, so 49.9 reads as
// 49 and earns no star.
TEST_F(GameClearCheckerByBallWeightTest, StarsTextAndBarFollowTheTotal) {
    struct Case {
        float total;
        int stars;
        const char* text;
        float bar;
    };
    const Case cases[] = {
        {0.0f, 0, "0/50", 0.0f},
        {25.0f, 0, "25/50", 0.15f},
        {49.9f, 0, "49/50", 0.3f * 49.9f / 50.0f},
        {50.0f, 1, "<size=7.5>50</size>/50", 0.3f},  // the bar jumps at a star: 0.6 * 50/100
        {75.0f, 1, "<size=7.5>75</size>/50", 0.45f},
        {100.0f, 2, "<size=8>100</size>/50", 1.0f * 100.0f / 150.0f},
        {120.0f, 2, "<size=8>120</size>/50", 0.8f},
        {150.0f, 3, "<size=8.5>150</size>/50", 1.0f},
        {400.0f, 3, "<size=8.5>400</size>/50", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // Init also puts the total back to zero, so each case weighs just its own ball and not the
        // sum of those before it.
        checker->Init(settings, /*levelSuccessStar=*/1);  // the shown goal is the one-star goal
        checker->TriggerEnterByRaycast(MakeBall(c.total), {});
        EXPECT_EQ(checker->CurrentStar(), c.stars);
        engine.RunFrames(1);
        EXPECT_EQ(text->text, c.text);
        EXPECT_NEAR(bar->localScale().x, c.bar, 1e-5f);
        EXPECT_FLOAT_EQ(bar->localScale().y, 0.2f);
        EXPECT_FLOAT_EQ(bar->localScale().z, 3.0f);
        EXPECT_EQ(level->obtainStarCount, c.stars);
        EXPECT_FLOAT_EQ(level->score, c.total);
    }
}

// With no star count passed to Init, the checker's own setting decides. 149 is one short of the
// third goal, and the next ball lands exactly on 150, which already counts.
TEST_F(GameClearCheckerByBallWeightTest, ClearNeedsThreeStarsByDefault) {
    checker->Init(settings);
    checker->TriggerEnterByRaycast(MakeBall(149.0f), {});
    EXPECT_EQ(checker->CurrentStar(), 2);
    EXPECT_FALSE(checker->IsClear());
    checker->TriggerEnterByRaycast(MakeBall(1.0f), {});
    EXPECT_EQ(checker->CurrentStar(), 3);
    EXPECT_TRUE(checker->IsClear());
    EXPECT_FLOAT_EQ(checker->TotalScore(), 150.0f);
}

// The text shows the goal that clears the level, so a total at or over the shown goal always
// means a win: the level's own star count when the map gives one, else the checker's.
TEST_F(GameClearCheckerByBallWeightTest, TheShownGoalIsTheOneThatClears) {
    // A level star of -1 means the map gives none, so the scene value counts; 0 is a real value
    // and replaces it. The shown goal stays within the three that exist: 0 stars still shows 50,
    // and 5 stars shows 150.
    const struct {
        int sceneSuccessStar;
        int levelSuccessStar;
        int needed;
        const char* goalText;
    } cases[] = {
        {3, -1, 3, "0/150"}, {3, 1, 1, "0/50"}, {3, 2, 2, "0/100"}, {1, -1, 1, "0/50"},
        {1, 3, 3, "0/150"},  {3, 0, 0, "0/50"}, {2, -1, 2, "0/100"}, {3, 5, 5, "0/150"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sceneSuccessStar << " / " << c.levelSuccessStar);
        EditorFields fields;
        fields.Set(*checker, "successStar", c.sceneSuccessStar);
        checker->Init(settings, c.levelSuccessStar);
        EXPECT_EQ(checker->SuccessStar(), c.needed);
        EXPECT_EQ(text->text, c.goalText);
        const float goal = GameClearCheckerByBallWeight::WinningGoal(*settings, c.needed);
        // Goes to half a unit under the goal and then exactly onto it, for example 49.5 and then
        // 50. Needing 0 stars is clear from the start, and needing 5 is not clear even at 150, as
        // three stars are the most these goals give.
        checker->TriggerEnterByRaycast(MakeBall(goal - 0.5f), {});
        EXPECT_EQ(checker->IsClear(), c.needed <= 0) << "just under the shown goal";
        checker->TriggerEnterByRaycast(MakeBall(0.5f), {});
        EXPECT_EQ(checker->IsClear(), c.needed <= 3) << "at the shown goal";
    }
    // A map without its own value goes back to the scene's after one that had it.
    EditorFields fields;
    fields.Set(*checker, "successStar", 3);
    checker->Init(settings, 1);
    checker->Init(settings);
    EXPECT_EQ(checker->SuccessStar(), 3);
}

TEST_F(GameClearCheckerByBallWeightTest, WeighingMarksTheBallAsCountedAndRefreshesOncePerFrame) {
    checker->Init(settings, 1);
    EXPECT_EQ(text->text, "0/50");  // Init refreshes at once
    Ball* doubled = MakeBall(8.0f);  // a ball doubled in size once
    checker->TriggerEnterByRaycast(doubled, {});
    EXPECT_FALSE(doubled->isReadyToEffected);
    EXPECT_EQ(doubled->initializeDelay, 0.0f);
    EXPECT_EQ(doubled->lastEffector.get(), checker->gameObject());
    checker->TriggerEnterByRaycast(MakeBall(1.0f), {});
    // The total moves with each ball, 8 + 1 + 1 = 10, while the text and the level data wait and
    // take over the sum of all three in one refresh.
    checker->TriggerEnterByRaycast(MakeBall(1.0f), {});
    EXPECT_FLOAT_EQ(checker->TotalScore(), 10.0f);
    EXPECT_EQ(text->text, "0/50");  // not before the next frame
    EXPECT_EQ(level->score, 0.0f);
    engine.RunFrames(1);
    EXPECT_EQ(text->text, "10/50");
    EXPECT_FLOAT_EQ(level->score, 10.0f);
}

TEST_F(GameClearCheckerByBallWeightTest, WithoutLevelSettingsItCountsButReportsNothing) {
    // Init has not run, so there are no goals to compare with: 500 would be far past the third
    // goal of 150, yet it gives no star, no text and no level score.
    checker->TriggerEnterByRaycast(MakeBall(500.0f), {});
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(checker->TotalScore(), 500.0f);
    EXPECT_EQ(checker->CurrentStar(), 0);
    EXPECT_FALSE(checker->IsClear());
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(level->score, 0.0f);
    checker->Init(settings);  // a new level starts from zero
    EXPECT_EQ(checker->TotalScore(), 0.0f);
}

// The shared data assets of a level: level data, settings, variables and the game state.
#include "game/gameplay/shared/PlayingLevelData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/reactive/Subscription.h"
#include "game/gameplay/shared/FloatVariable.h"
#include "game/gameplay/shared/GlobalGameState.h"
#include "game/gameplay/shared/IntVariable.h"
#include "game/gameplay/shared/LevelSettings.h"

using GameState = CustomEvent::GlobalGameState::GameState;

// Level data, variables, settings and game state are used here as plain objects, without an engine
// or scene. Values are set by hand, then a reset, lookup or notification is checked, including
// what each reset leaves alone. Level numbers are stored from zero and shown from one, so 41 reads
// "Lv. 42" and -1 reads "Lv. 0".
TEST(PlayingLevelDataTest, GetLevelCountsFromOne) {
    PlayingLevelData data;
    EXPECT_EQ(data.GetLevel(), "Lv. 1");
    data.currentPlayingLevel = 41;
    EXPECT_EQ(data.GetLevel(), "Lv. 42");
    data.currentPlayingLevel = -1;
    EXPECT_EQ(data.GetLevel(), "Lv. 0");
}

TEST(PlayingLevelDataTest, InitOverloadsResetWhatTheyPromise) {
    PlayingLevelData data;
    data.Init(7, "Level_07");
    data.SetScore(2, 120.5f);
    EXPECT_EQ(data.obtainStarCount, 2);
    EXPECT_FLOAT_EQ(data.score, 120.5f);

    // Starting another level clears the stars and score left by the previous one.
    data.Init(8, "Level_08");
    EXPECT_EQ(data.currentPlayingLevel, 8);
    EXPECT_EQ(data.obtainStarCount, 0);
    EXPECT_EQ(data.score, 0.0f);
    EXPECT_EQ(data.LevelFileName(), "Level_08");

    data.SetScore(3, 9.0f);
    data.Init();
    EXPECT_EQ(data.currentPlayingLevel, 0);
    EXPECT_EQ(data.obtainStarCount, 0);
    EXPECT_EQ(data.score, 0.0f);
    EXPECT_EQ(data.LevelFileName(), "Level_08");  // kept by the plain reset
}

// Init on an IntVariable copies InitialValue back, so 4 becomes 30 again. On a FloatVariable it
// clears both values, so the 12 is lost.
TEST(PlayingLevelDataTest, VariablesResetDifferently) {
    IntVariable balls;
    balls.InitialValue = 30;
    balls.OnAfterLoad();
    EXPECT_EQ(balls.RuntimeValue, 30);
    balls.RuntimeValue = 4;
    balls.Init();
    EXPECT_EQ(balls.RuntimeValue, 30);
    EXPECT_EQ(balls.InitialValue, 30);

    FloatVariable score;
    score.InitialValue = 12.0f;
    score.OnAfterLoad();
    EXPECT_EQ(score.RuntimeValue, 12.0f);
    score.Init();
    EXPECT_EQ(score.InitialValue, 0.0f);
    EXPECT_EQ(score.RuntimeValue, 0.0f);
}

TEST(PlayingLevelDataTest, LevelSettingsStarsAndBallReset) {
    LevelSettings settings;  // goals 50 / 100 / 150 by default
    struct Case {
        float total;
        int stars;
    };
    // Each goal counts as reached at exactly its value: 50 gives one star, 99.99 still one and 100
    // two. Totals far beyond the last goal stay at three.
    for (const Case& c : {Case{0, 0}, Case{49.9f, 0}, Case{50, 1}, Case{99.99f, 1}, Case{100, 2}, Case{150, 3},
                          Case{1e6f, 3}}) {
        EXPECT_EQ(settings.StarCountOf(c.total), c.stars) << c.total;
    }
    settings.Init();  // no ball limit: nothing to reset, no crash
    settings.ballLimit = std::make_shared<IntVariable>();
    settings.ballLimit->InitialValue = 20;
    settings.ballLimit->RuntimeValue = 0;
    settings.Init();
    EXPECT_EQ(settings.ballLimit->RuntimeValue, 20);
}

TEST(PlayingLevelDataTest, GameStateNotifiesOnlyOnChange) {
    CustomEvent::GlobalGameState state;
    EXPECT_EQ(state.CurrentState.Value(), GameState::WaitingForStarting);
    std::vector<GameState> seen;
    // Subscribing delivers the current value at once, which is where the first WaitingForStarting
    // in the list comes from. Setting that same value again adds nothing, and the second Running
    // is dropped too.
    engine::Subscription sub = state.CurrentState.Subscribe([&](const GameState& s) { seen.push_back(s); });
    state.CurrentState.SetValue(GameState::WaitingForStarting);
    state.CurrentState.SetValue(GameState::Running);
    state.CurrentState.SetValue(GameState::Running);
    EXPECT_EQ(seen, (std::vector<GameState>{GameState::WaitingForStarting, GameState::Running}));
    EXPECT_EQ(CustomEvent::GlobalGameState::ToString(GameState::CheckingClearOrNot), "CheckingClearOrNot");
    // A value without a name is written as its number.
    EXPECT_EQ(CustomEvent::GlobalGameState::ToString(static_cast<GameState>(9)), "9");
}

// The coin counter: the one on the shipped title overlay, and the one on the game scene's
// success panel after a real (forced) win.
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/shared/PlayingLevelData.h"
#include "game/ui/ingame/UIManager.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/game/metagame/MetagameWorld.h"

using Moravel::Core::User;

namespace {

// Drives the coin counter by changing the profile's balance and stepping the engine, then reads
// what its two texts show. Tests on the title overlay open the scene with a saved balance, run two
// frames so the counter starts and shows it, and only then change the coins; CountTo samples the
// count that follows. The in-game test wins real levels and follows the counter from the title
// overlay to the success panel and back. The last balance shown is shared by all counters, so it
// is reset wherever a test needs a fresh start.
class CoinHudTest : public MetagameWorld {
protected:
    /// A profile on disk with `coins`, then the title overlay (not started yet).
    void OpenTitleWith(int coins) {
        User::Init();
        User::SetCoin(coins);
        User::Save();
        ASSERT_NE(LoadScene("Title"), nullptr);
        hud = Find<CoinHud>("Title", "TitleCanvas", "CoinHud");
        coin = Find<engine::Text>("Title", "TitleCanvas", "CoinHud/Coin");
        fx = Find<engine::Text>("Title", "TitleCanvas", "CoinHud/FXCoin");
        // ASSERT_ macros return from the enclosing function without a value, so this helper has to
        // stay void.
        ASSERT_TRUE(hud && coin && fx);
    }
    engine::Vector2 Position(engine::Text* t) const {
        return t->GetComponent<engine::RectTransform>()->anchoredPosition();
    }

    /// Changes the balance and records the counter frame by frame until the count has ended.
    struct Run {
        std::vector<std::string> counts;
        std::string fxText;
        engine::Color fxFirst, fxLast;
        engine::Vector2 fxStart, fxEnd;
        double seconds = 0;
    };
    Run CountTo(int coins) {
        // The change starts the count inside SetCoin itself, so the effect's first text, colour
        // and place are read before any frame runs.
        Run r;
        const double t0 = engine::Time::time;
        User::SetCoin(coins);
        EXPECT_TRUE(hud->animating());
        EXPECT_TRUE(fx->enabled());
        r.fxText = fx->text;
        r.fxFirst = fx->color;
        r.fxStart = Position(fx);
        // The cap of 600 frames makes a count that never ends fail the test instead of hanging it.
        for (int i = 0; i < 600 && hud->animating(); ++i) {
            // Sampled before each frame, so the values kept last come from a moment when the count
            // was still running, not from after the effect was switched off.
            r.fxLast = fx->color;
            r.fxEnd = Position(fx);
            // Repeats are dropped: 1,000 to 1,003 takes some sixty steps but leaves four entries.
            if (r.counts.empty() || r.counts.back() != coin->text) r.counts.push_back(coin->text);
            engine.RunFrames(1);
        }
        r.seconds = engine::Time::time - t0;
        return r;
    }

    CoinHud* hud = nullptr;
    engine::Text* coin = nullptr;
    engine::Text* fx = nullptr;
};

void ExpectColor(const engine::Color& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-4);
    EXPECT_NEAR(c.g, g, 1e-4);
    EXPECT_NEAR(c.b, b, 1e-4);
    EXPECT_NEAR(c.a, a, 1e-4);
}

}  // namespace

TEST(CoinFormat, GroupsOfThreeWithALeadingMinus) {
    const struct {
        // 64 bits wide because the cases reach both ends of int, and -2147483648 without its sign
        // does not fit an int.
        long long amount;
        const char* text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1234, "1,234"},
                 {-250, "-250"},
                 {-1000, "-1,000"},
                 {2147483647, "2,147,483,647"},
                 {-2147483648LL, "-2,147,483,648"}};
    for (const auto& c : cases) EXPECT_EQ(CoinHud::FormatCoin(c.amount), c.text) << c.amount;
}

TEST_F(CoinHudTest, OneFrameAfterItStartsItShowsTheBalanceWithoutCounting) {
    for (int coins : {0, 1000, 1234567}) {
        SCOPED_TRACE(coins);
        // Without both resets the second pass would begin with the 0 shown by the first and count
        // up to 1,000 instead of just showing it.
        User::Unload();
        CoinHud::ResetShownCoin();
        OpenTitleWith(coins);
        engine.RunFrames(1);  // started: placed, callback registered
        EXPECT_EQ(coin->text, "");
        engine.RunFrames(1);
        EXPECT_EQ(coin->text, CoinHud::FormatCoin(coins));
        EXPECT_FALSE(hud->animating());
        EXPECT_FALSE(fx->enabled());
        EXPECT_EQ(CoinHud::instance(), hud);
        // The scene is gone only after the next frame; from then on hud, coin and fx are stale
        // until OpenTitleWith sets them again.
        engine::SceneManager::UnloadSceneAsync("Title");
        engine.RunFrames(1);
        EXPECT_EQ(CoinHud::instance(), nullptr);
        User::SetCoin(coins + 1);  // no HUD: the profile's callback does nothing
    }
}

TEST_F(CoinHudTest, AGainCountsUpWithAYellowPlusRisingAndFading) {
    OpenTitleWith(1000);
    engine.RunFrames(2);
    const Run r = CountTo(1003);
    // The run's first step is taken at once, one frame's share (1/60) of the way.
    const float step = 1.0f / 60.0f;
    EXPECT_EQ(r.fxText, "+3");
    // Alpha goes from 1 to 0.3 over the run, so after the first step it is 1 - 0.7/60, about
    // 0.988.
    ExpectColor(r.fxFirst, 1.0f, 0.9215686f, 0.0156863f, 1.0f - 0.7f * step);
    ExpectColor(r.fxLast, 1.0f, 0.9215686f, 0.0156863f, 0.3f);
    EXPECT_NEAR(r.fxStart.x, Position(coin).x, 1e-4);  // it starts on the balance
    EXPECT_NEAR(r.fxStart.y - Position(coin).y, 50.0f * step, 1e-3);
    EXPECT_NEAR(r.fxEnd.y - Position(coin).y, 50.0f, 1e-3);
    // The counter shows the integer part: the first step gives 1000 + 3/60 = 1000.05, hence
    // "1,000" at the front.
    EXPECT_EQ(r.counts, (std::vector<std::string>{"1,000", "1,001", "1,002", "1,003"}));
    EXPECT_GT(r.seconds, 1.0);
    EXPECT_LT(r.seconds, 1.1);
    EXPECT_FALSE(fx->enabled());
    EXPECT_EQ(coin->text, "1,003");
}

TEST_F(CoinHudTest, ALossCountsDownWithARedMinusSinking) {
    OpenTitleWith(300);
    engine.RunFrames(2);
    const Run r = CountTo(100);
    EXPECT_EQ(r.fxText, "-200");
    ExpectColor(r.fxFirst, 1, 0, 0, 1.0f - 0.7f / 60.0f);
    ExpectColor(r.fxLast, 1, 0, 0, 0.3f);
    EXPECT_NEAR(r.fxEnd.y - Position(coin).y, -50.0f, 1e-3);
    // 200 coins in about 60 steps is 3.3 a step, so nearly every step shows a new number; 50
    // leaves some slack.
    ASSERT_GE(r.counts.size(), 50u);
    EXPECT_EQ(r.counts.front(), "296");  // 300 - 200/60, integer part
    EXPECT_EQ(r.counts.back(), "100");
    // Strictly less holds because CountTo drops repeats. stoi stops at a comma, so this works only
    // for balances below 1,000.
    for (std::size_t i = 1; i < r.counts.size(); ++i) EXPECT_LT(std::stoi(r.counts[i]), std::stoi(r.counts[i - 1]));
}

TEST_F(CoinHudTest, TheSameBalanceAgainRewritesTheNumberWithoutCounting) {
    OpenTitleWith(1000);
    engine.RunFrames(2);
    // A wrong text put in by hand proves that SetCoin writes the number again, at once and without
    // a frame.
    coin->text = "scribbled";
    User::SetCoin(1000);
    EXPECT_EQ(coin->text, "1,000");
    EXPECT_FALSE(hud->animating());
    EXPECT_FALSE(fx->enabled());
}

TEST_F(CoinHudTest, ANewChangeMidCountStartsFromTheTargetOfTheStoppedRun) {
    OpenTitleWith(1000);
    engine.RunFrames(2);
    User::SetCoin(1003);
    // About a third of the way, when the number on screen is still short of 1,003.
    engine.RunFrames(20);
    const Run r = CountTo(1010);
    // Measured from the old target: 1010 - 1003 = 7, and the first step shows 1003 + 7/60, cut to
    // 1,003.
    EXPECT_EQ(r.fxText, "+7");
    EXPECT_EQ(r.counts.front(), "1,003");
    EXPECT_EQ(coin->text, "1,010");
}

TEST_F(CoinHudTest, OfTwoHudsInOneSceneTheOneCreatedLastStays) {
    OpenTitleWith(5);
    engine::GameObject* first = hud->gameObject();
    // Cloned before any frame has run, so neither counter has started yet.
    engine::GameObject* second =
        engine::TypeRegistry::Global().Clone(*first, first->scene(), first->transform()->parent());
    ASSERT_NE(second, nullptr);
    // A handle turns false once its object is destroyed, which a raw pointer cannot tell.
    engine::Handle<engine::GameObject> firstHandle(first);
    engine.RunFrames(2);
    EXPECT_FALSE(firstHandle);  // destroyed itself when it started
    EXPECT_EQ(CoinHud::instance(), second->GetComponent<CoinHud>());
    EXPECT_EQ(second->transform()->Find("Coin")->gameObject()->GetComponent<engine::Text>()->text, "5");
}

TEST_F(CoinHudTest, ItIsPlacedBySafeAreaAndAlignment) {
    const struct {
        bool notched;
        bool alignToLeft;
        engine::Vector2 position;
    } cases[] = {
        {false, false, {-45, -43}},
        {true, false, {-45, -70}},
        {false, true, {330 + 45, -43}},
        {true, true, {330 + 45, -70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.notched) + " " + std::to_string(c.alignToLeft));
        engine::Screen::ResetSafeArea();
        if (c.notched) engine::Screen::SetSafeArea({0, 60, 1080, 1800});
        OpenTitleWith(1);
        // Set before the first frame, because the counter is placed when it starts.
        hud->alignToLeft = c.alignToLeft;
        engine.RunFrames(1);
        EXPECT_EQ(hud->GetComponent<engine::RectTransform>()->anchoredPosition(), c.position);
        // Unloaded in every pass, since the next one finds its objects by the scene name "Title".
        engine::SceneManager::UnloadSceneAsync("Title");
        engine.RunFrames(1);
    }
}

// The whole game: a won level pays its stars while neither counter is on screen; the success
// panel's counter shows the payout counting up, on the first win and on the next one.
class CoinHudInGame : public pegfall::testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        CoinHud::ResetShownCoin();  // a fresh run: no counter has shown a balance yet
    }
    void Win(Script::PegfallManager& m, UIManager& ui, engine::Engine& eng) {
        ui.OnGameStart();
        m.OnGameStart();
        for (int i = 0; i < 3; ++i) eng.Frame(1.0f / 60.0f);
        m.globalLevelData->SetScore(3, 150.0f);
        m.ForceSuccessTest();
        // Stops on the very frame the panel appears, so the caller can still catch the start of
        // the count.
        for (int i = 0; i < 1200 && !ui.successPanel->activeSelf(); ++i) eng.Frame(1.0f / 60.0f);
        ASSERT_TRUE(ui.successPanel->activeSelf());
    }
};

TEST_F(CoinHudInGame, TheSuccessPanelCountsThePayoutOfEachWin) {
    std::string error;
    pegfall::GameApp& game = Start();
    Script::PegfallManager* m = pegfall::Autoplay::OpenGameScene(game, error);
    ASSERT_NE(m, nullptr) << error;
    engine::Engine& eng = game.engine();
    auto* ui = engine::GameObject::Find("Canvas")->GetComponent<UIManager>();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(CoinHud::instance(), nullptr);  // the title overlay's
    EXPECT_EQ(CoinHud::instance()->gameObject()->scene()->name(), "Title");

    for (int win = 1; win <= 2; ++win) {
        SCOPED_TRACE(win);
        Win(*m, *ui, eng);
        // The profile already holds the payout while the panel's counter has yet to count up to
        // it.
        EXPECT_EQ(User::Coin(), 3 * win);
        auto* panelHud = ui->successPanel->transform()->Find("CoinHud")->gameObject()->GetComponent<CoinHud>();
        auto* fx = ui->successPanel->transform()->Find("CoinHud/FXCoin")->gameObject()->GetComponent<engine::Text>();
        auto* count = ui->successPanel->transform()->Find("CoinHud/Coin")->gameObject()->GetComponent<engine::Text>();
        for (int i = 0; i < 3 && !panelHud->animating(); ++i) eng.Frame(1.0f / 60.0f);
        ASSERT_TRUE(panelHud->animating());
        EXPECT_EQ(CoinHud::instance(), panelHud);
        EXPECT_EQ(fx->text, "+3");
        // The first step adds 3/60 of a coin, which is cut off: "0" on the first win, "3" on the
        // second, where the last count ended.
        EXPECT_EQ(count->text, CoinHud::FormatCoin(3 * (win - 1)));
        for (int i = 0; i < 120 && panelHud->animating(); ++i) eng.Frame(1.0f / 60.0f);
        EXPECT_EQ(count->text, CoinHud::FormatCoin(3 * win));

        m->GotoNextLevel();  // back to the waiting panel with the title overlay
        for (int i = 0; i < 5; ++i) eng.Frame(1.0f / 60.0f);
        ASSERT_NE(CoinHud::instance(), nullptr);
        EXPECT_EQ(CoinHud::instance()->gameObject()->scene()->name(), "Title");
    }
    // The message is built only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The new-skin screen as shipped in scenes/NewSkin.json, in both modes and from every entry.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "tests/game/skins/SkinWorld.h"

namespace {

// Opens the shipped scene with a chosen entry and reads its labels, visibility and model by path.
// Tests prepare the profile first, because the screen picks its skin from it.
class NewSkinTest : public SkinWorld {
protected:
    // The entry is set before the scene opens because the screen chooses its mode from it. The
    // empty path asks for the component on the canvas root itself, and a failed open gives
    // nullptr.
    NewSkin* OpenNewSkin(NewSkin::From from, int frames = 1) {
        NewSkin::from = from;
        if (!Open("NewSkin", frames)) return nullptr;
        return Find<NewSkin>("NewSkin", "NewSkinCanvas", "");
    }
    // Looks at the whole parent chain, so an object under a hidden parent counts as not shown. The
    // path must exist, since the found object is used directly.
    bool Shown(const std::string& path) { return Find("NewSkin", "NewSkinCanvas", path)->activeInHierarchy(); }
    std::string Label(const std::string& path) { return Find<engine::Text>("NewSkin", "NewSkinCanvas", path)->text; }
    engine::Transform* Pivot() { return Find("NewSkin", "PivotRoot", "Pivot")->transform(); }
    /// Sets every cool skin's count (the four balls and two cups marked "SWORD").
    static void SetCoolCounts(int count) {
        // The profile offers an increase, so the difference is passed: going from 25 to 100 adds
        // 75.
        for (int id : {7, 8, 21, 22, 23, 24}) User::IncreaseSkinCnt(id, count - User::GetSkinCnt(id));
    }
};

}  // namespace

TEST_F(NewSkinTest, TheRewardModeShowsTheChosenSkinAndClaimLeadsWhereTheEntrySays) {
    struct Case {
        NewSkin::From from;
        int skin;  // the chosen cup (Skin) or ball (Item)
        const char* model;
        const char* next;
    };
    const Case cases[] = {
        {NewSkin::From::SkinShop, 4, "CupSunny", "SkinShop"},
        {NewSkin::From::BallShop, 12, "BallMint", "GameScene"},
        {NewSkin::From::SkinUnlock, 2, "CupOcean", "GameScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        User::SetSkinUnlocked(c.skin);
        // The ball shop entry shows the chosen ball and the other entries the chosen cup. The
        // other choice gets a different id, so reading the wrong one would fail: ball 12 is paired
        // with cup 1.
        if (c.from == NewSkin::From::BallShop) {
            User::SetItem(c.skin);
            User::SetSkin(1);
        } else {
            User::SetSkin(c.skin);
            User::SetItem(9);
        }
        NewSkin* view = OpenNewSkin(c.from, 40);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->state(), NewSkin::State::CLAIM);
        EXPECT_EQ(view->rewardSkinID(), c.skin);
        EXPECT_EQ(Label("Title"), "REWARD");
        EXPECT_EQ(Label("ClaimButton/Label"), "CLAIM");
        EXPECT_TRUE(Shown("ClaimButton"));
        EXPECT_FALSE(Shown("NextButton"));
        EXPECT_FALSE(Shown("UnlockButton"));
        EXPECT_FALSE(Shown("Gauge"));
        EXPECT_FALSE(Shown("Reward"));
        EXPECT_FALSE(Shown("Dim"));
        EXPECT_TRUE(Shown("HighLight"));
        EXPECT_TRUE(Find("NewSkin", "Particle")->activeInHierarchy());
        engine::GameObject* model = Model(Pivot());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name, c.model);
        // Applies to models that carry a body. Being kinematic keeps gravity from pulling the
        // model off its pivot.
        if (auto* body = model->GetComponent<engine::Rigidbody2D>()) {
            EXPECT_TRUE(body->isKinematic());
            EXPECT_FLOAT_EQ(model->transform()->localScale().x, 2.0f);
        }
        // A cup leans back 30 degrees; a ball stands upright. The model turns.
        const bool cup = std::string(c.model).rfind("Cup", 0) == 0;
        const engine::Vector3 lean = Find("NewSkin", "PivotRoot")->transform()->localEulerAngles();
        // Euler angles may come back as 330 or -30 for the same lean; remainder turns 330 into
        // -30, and abs makes both 30.
        EXPECT_NEAR(std::abs(std::remainder(lean.x, 360.0f)), cup ? 30.0f : 0.0f, 0.01f);
        const engine::Quaternion before = Pivot()->localRotation();
        engine.RunFrames(10);
        EXPECT_FALSE(Pivot()->localRotation() == before);

        User::SetCoin(User::Coin() + 1);  // something to save
        Tap(Find("NewSkin", "NewSkinCanvas", "ClaimButton"));
        // The coin change above made the profile dirty, so a clean state here shows that claiming
        // saved it.
        EXPECT_FALSE(User::IsDirty());
        EXPECT_FALSE(Loaded("NewSkin"));
        EXPECT_TRUE(Loaded(c.next));
    }
}

// Back must take the same way out as the claim button, which for the ball shop entry is the game
// scene.
TEST_F(NewSkinTest, TheBackKeyClaims) {
    User::SetSkinUnlocked(12);
    User::SetItem(12);
    ASSERT_NE(OpenNewSkin(NewSkin::From::BallShop, 5), nullptr);
    PressBack();
    EXPECT_FALSE(Loaded("NewSkin"));
    EXPECT_TRUE(Loaded("GameScene"));
}

TEST_F(NewSkinTest, OverAnotherSceneTheScreenUsesThatScenesInputAndUnloadsItselfOnClaim) {
    User::SetSkin(5);
    NewSkin::from = NewSkin::From::TreasureBox;
    // Loading on top, instead of through Open, keeps the game scene and its event system alive.
    // The screen must then switch off its own, as checked below.
    ASSERT_NE(LoadScene("NewSkin"), nullptr);  // on top of the game scene
    engine.RunFrames(40);
    EXPECT_FALSE(Find("NewSkin", "EventSystem")->activeSelf());
    auto* view = Find<NewSkin>("NewSkin", "NewSkinCanvas", "");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->rewardSkinID(), 5);
    Tap(Find("NewSkin", "NewSkinCanvas", "ClaimButton"));  // through the game scene's event system
    EXPECT_FALSE(Loaded("NewSkin"));
    EXPECT_TRUE(Loaded("GameScene"));
}

TEST_F(NewSkinTest, CollectingFromNinetyByTwentyFiveStoresOneHundredFifteenAndOpensTheOffer) {
    User::IncreaseSkinCnt(7, 90);  // the first cool skin of the table (a cup)
    NewSkin* view = OpenNewSkin(NewSkin::From::Result, 0);
    ASSERT_NE(view, nullptr);
    engine.RunFrames(1);
    EXPECT_EQ(view->state(), NewSkin::State::SKIN_COLLECT);
    EXPECT_EQ(view->rewardSkinID(), 7);
    EXPECT_EQ(User::GetSkinCnt(7), 115);  // raised by the full step at once, not capped
    EXPECT_EQ(Label("Title"), "NEW SKIN!");
    EXPECT_TRUE(Shown("Gauge"));
    EXPECT_TRUE(Shown("Reward"));
    EXPECT_FALSE(Shown("NextButton"));
    EXPECT_FALSE(Shown("ClaimButton"));
    EXPECT_FALSE(Shown("HighLight"));
    EXPECT_FALSE(Find("NewSkin", "PivotRoot", "Pivot")->activeInHierarchy());
    EXPECT_EQ(Find<engine::Image>("NewSkin", "NewSkinCanvas", "Reward")->spritePath(), "Sprites/cup/cup_midnight.png");
    // Reward and Dim use the same picture; Dim's fill shrinks as the gauge grows.
    EXPECT_EQ(Find<engine::Image>("NewSkin", "NewSkinCanvas", "Dim")->spritePath(), "Sprites/cup/cup_midnight.png");
    EXPECT_TRUE(Logged("[NewSkin.SetInfo] reward path: Sprites/cup/cup_midnight"));

    std::vector<int> shown;
    int frames = 0;
    // The label is read before each frame because the screen unloads itself when the gauge ends.
    // The cap of 200 stops the loop if that never happens, and frames ends up as the number of
    // frames run.
    while (Loaded("NewSkin") && frames++ < 200) {
        const std::string text = Label("Gauge/Progress");
        // stoi stops at the first non-digit, so "90%" reads as 90.
        shown.push_back(std::stoi(text));
        EXPECT_EQ(text.back(), '%');
        engine.RunFrames(1);
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 90);
    // The stored count is 115, yet the label must stop at 100.
    EXPECT_EQ(shown.back(), 100);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GE(frames, 60);  // a little over a second
    EXPECT_LE(frames, 66);
    EXPECT_TRUE(Loaded("SkinUnlock"));
    EXPECT_EQ(SkinUnlock::SKIN_ID, 7);
    // Dropping the profile and loading it again makes the next check read what was saved, not what
    // was in memory.
    User::Unload();
    User::Init();
    EXPECT_EQ(User::GetSkinCnt(7), 115);  // saved when the gauge ended
}

TEST_F(NewSkinTest, CollectingFromZeroFillsAQuarterAndOffersNext) {
    // The gauge takes a little over 60 frames, so after 90 it has settled. A count of 25 is short
    // of 100, so Next is offered instead of the unlock screen.
    NewSkin* view = OpenNewSkin(NewSkin::From::Result, 90);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Label("Gauge/Progress"), "25%");
    EXPECT_FLOAT_EQ(Find<engine::Image>("NewSkin", "NewSkinCanvas", "Gauge/GaugeOn")->fillAmount, 0.25f);
    // Dim covers what is still to be collected: 1 - 0.25 = 0.75.
    EXPECT_NEAR(Find<engine::Image>("NewSkin", "NewSkinCanvas", "Dim")->fillAmount, 0.75f, 1e-5f);
    EXPECT_TRUE(Shown("NextButton"));
    EXPECT_EQ(Label("NextButton/Label"), "NEXT");
    // The new count is already saved before Next is pressed.
    EXPECT_FALSE(User::IsDirty());
    Tap(Find("NewSkin", "NewSkinCanvas", "NextButton"));
    EXPECT_TRUE(Loaded("GameScene"));
    EXPECT_EQ(User::GetSkinCnt(7), 25);
}

// Skin 7 is exactly full at 100, skin 8 is past it at 140, and ball 21 is unlocked despite having
// no count. The first candidate left is 22, which alone gets the 25.
TEST_F(NewSkinTest, CoolSkinsAlreadyFullOrUnlockedAreSkipped) {
    User::IncreaseSkinCnt(7, 100);
    User::IncreaseSkinCnt(8, 140);
    User::SetSkinUnlocked(21);
    NewSkin* view = OpenNewSkin(NewSkin::From::Result, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->rewardSkinID(), 22);  // the steel ball
    EXPECT_EQ(Find<engine::Image>("NewSkin", "NewSkinCanvas", "Reward")->spritePath(), "Sprites/ball/ball_steel.png");
    EXPECT_EQ(User::GetSkinCnt(7), 100);
    EXPECT_EQ(User::GetSkinCnt(22), 25);
}

TEST_F(NewSkinTest, WithNoCoolSkinLeftTheScreenSaysSoAndOffersNext) {
    SetCoolCounts(100);
    User::Save();
    NewSkin* view = OpenNewSkin(NewSkin::From::Result, 40);
    ASSERT_NE(view, nullptr);
    // An id of 0 stands for no skin to collect.
    EXPECT_EQ(view->rewardSkinID(), 0);
    EXPECT_EQ(Label("Title"), "ALL COOL SKINS\nCOLLECTED!");
    EXPECT_TRUE(Shown("NextButton"));
    EXPECT_FALSE(Shown("Gauge"));
    EXPECT_FALSE(Shown("Reward"));
    EXPECT_FALSE(Loaded("SkinUnlock"));
    // With nothing left to collect, no count may grow, so 100 must not become 125.
    for (int id : {7, 8, 21, 22, 23, 24}) EXPECT_EQ(User::GetSkinCnt(id), 100) << id;
    EXPECT_TRUE(errors.empty()) << errors.front();
    Tap(Find("NewSkin", "NewSkinCanvas", "NextButton"));
    EXPECT_TRUE(Loaded("GameScene"));
}

TEST_F(NewSkinTest, AChosenSkinWithoutARecordIsReportedAndClaimStillLeads) {
    User::SetSkin(999);
    NewSkin* view = OpenNewSkin(NewSkin::From::SkinShop, 40);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Model(Pivot()), nullptr);
    // Searches all the errors for the message, since its position and any other reports do not
    // matter here.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& e) { return e.find("no skin record for id 999") != std::string::npos; }));
    // The way out depends on the entry and not on the skin, so claiming works even with no model
    // on the pivot.
    Tap(Find("NewSkin", "NewSkinCanvas", "ClaimButton"));
    EXPECT_TRUE(Loaded("SkinShop"));
}

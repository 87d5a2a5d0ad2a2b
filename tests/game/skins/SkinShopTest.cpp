// The skin shop as shipped in scenes/SkinShop.json, driven through its buttons and touches.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/ScrollRect.h"
#include "game/metagame/views/PageDots.h"
#include "tests/game/skins/SkinWorld.h"

namespace {

// Opens the shop, plays scripted touches into it and reads the outcome from the profile, the scene
// tree, the recorded analytics and the set of loaded scenes. The accessors look their objects up
// by path at each call, so they need the SkinShop scene to be loaded. Profile and coins are
// prepared before the shop opens, because its items and the dimming of its button are checked
// against that state. Where a test checks what was saved, it unloads the profile and initializes
// it again, so that the values come from disk.
class SkinShopTest : public SkinWorld {
protected:
    engine::ScrollRect* Scroll() { return Find<engine::ScrollRect>("SkinShop", "ShopCanvas", "CuteView/Scroll"); }
    PageDots* Dots() { return Find<PageDots>("SkinShop", "ShopCanvas", "PageDots"); }
    // Any page other than 1 reads the second dot, and a missing image counts as unlit.
    bool DotLit(int page) {
        engine::Image* i = (*Dots())[page == 1 ? PageDots::IMG::Dot_1 : PageDots::IMG::Dot_2];
        return i && i->enabled();
    }
    // The container must exist under the scroll content, because the found object is used without
    // a check.
    engine::Transform* Page(const char* name) { return Find("SkinShop", "ShopCanvas", std::string("CuteView/Scroll/Content/") + name)->transform(); }
    engine::Transform* SkinPivot() { return Find("SkinShop", "SkinPivot")->transform(); }
    float RandomAlpha(SkinShop* shop) { return (*shop)[SkinShop::IMG::RandomBtn]->color.a; }
};

}  // namespace

TEST_F(SkinShopTest, TheBallPageListsTheTwelveCuteBallsInTableOrderOnTwoPages) {
    SkinShop* shop = OpenShop(SkinShop::ESHOP::BALL);
    ASSERT_NE(shop, nullptr);
    std::vector<int> ids;
    for (const auto& h : shop->cuteItemList()) ids.push_back(h->id());
    EXPECT_EQ(ids, (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));  // no cool skins (21-24)
    for (std::size_t k = 0; k < ids.size(); ++k) {
        EXPECT_EQ(shop->cuteItemList()[k]->transform()->parent(), Page(k < 6 ? "CuteContainer_L" : "CuteContainer_R")) << k;
        // The owner is compared item by item, since a copy that pointed elsewhere would report its
        // touches to the wrong shop.
        EXPECT_EQ(shop->cuteItemList()[k]->owner.get(), shop) << k;  // every copy carries the template's shop
    }
    // The first entry is the template object from the scene itself, so twelve skins need only
    // eleven copies.
    EXPECT_EQ(shop->cuteItemList()[0]->gameObject(), Find("SkinShop", "ShopCanvas", "CuteView/Scroll/Content/CuteContainer_L/CuteItem"));
    // The pictures come from the ball folder, one per skin.
    EXPECT_EQ((*Item(shop, 13))[CuteItem::IMG::Item]->spritePath(), "Sprites/ball/ball_bubblegum.png");
    EXPECT_TRUE(Scroll()->enabled());
    EXPECT_TRUE(Dots()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(DotLit(1));
    EXPECT_FALSE(DotLit(2));
    EXPECT_EQ((*shop)[SkinShop::TXT::UnlockCost]->text, "30");
    EXPECT_EQ((*shop)[SkinShop::TXT::RandomUnlock]->text, "UNLOCK\nRANDOM");
    // Opening the shop logs one visit, which is why tests that count later events clear the
    // recorder first.
    EXPECT_EQ(Firebase("visit_shop").size(), 1u);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SkinShopTest, TheCupPageWithSixCuteCupsIsOnePageWithoutDotsOrScrolling) {
    SkinShop* shop = OpenShop(SkinShop::ESHOP::CUP);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->cuteItemList().size(), 6u);
    EXPECT_EQ(Page("CuteContainer_L")->childCount(), 6);
    // A page holds six items, so six cups fill the left container exactly and leave nothing to
    // scroll to.
    EXPECT_EQ(Page("CuteContainer_R")->childCount(), 0);
    EXPECT_FALSE(Scroll()->enabled());
    EXPECT_FALSE(Dots()->gameObject()->activeInHierarchy());
    EXPECT_EQ((*Item(shop, 3))[CuteItem::IMG::Item]->spritePath(), "Sprites/cup/cup_berry.png");
}

TEST_F(SkinShopTest, AFreshProfileGetsTheDefaultSkinShownWithoutUnlockingOrMarkingIt) {
    struct Case {
        SkinShop::ESHOP page;
        int chosen;
        const char* model;
        bool body;
    };
    for (const Case& c : {Case{SkinShop::ESHOP::BALL, 9, "BallCherry", true}, Case{SkinShop::ESHOP::CUP, 1, "CupClassic", false}}) {
        SCOPED_TRACE(c.model);
        // The case before has already given the profile a default skin, so each one starts again
        // from an empty folder.
        User::Unload();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        User::Init();
        SkinShop* shop = OpenShop(c.page);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(c.page == SkinShop::ESHOP::BALL ? User::Item() : User::Skin(), c.chosen);
        // Chosen and unlocked are separate states: the default is worn at once, yet its item still
        // shows as locked.
        EXPECT_FALSE(User::IsSkinUnlocked(c.chosen));
        for (const auto& h : shop->cuteItemList()) {
            EXPECT_FALSE(On(h.get(), CuteItem::IMG::Select)) << h->id();
            EXPECT_EQ(h->status(), CuteItem::Status::LOCKED) << h->id();
            EXPECT_FALSE(On(h.get(), CuteItem::IMG::Active)) << h->id();
            EXPECT_FLOAT_EQ((*h)[CuteItem::IMG::Item]->color.a, 0.5f);  // a dark silhouette
            EXPECT_FLOAT_EQ((*h)[CuteItem::IMG::Item]->color.r, 0.0f);
        }
        engine::GameObject* model = Model(SkinPivot());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name, c.model);
        auto* body = model->GetComponent<engine::Rigidbody2D>();
        // Only the ball model carries a rigid body, so the same flag decides the expected scale
        // and whether the body must be kinematic.
        EXPECT_EQ(body != nullptr, c.body);
        // A ball is held still at twice its size; a cup keeps its own scale.
        EXPECT_FLOAT_EQ(model->transform()->localScale().x, c.body ? 2.0f : 1.0f);
        if (body) EXPECT_TRUE(body->isKinematic());
        // The position is taken before the 60 frames, so a body left to gravity would show up as a
        // drop in y.
        const engine::Vector3 at = model->transform()->position();
        engine.RunFrames(60);
        EXPECT_NEAR(model->transform()->position().y, at.y, 1e-4f);  // nothing falls
    }
}

TEST_F(SkinShopTest, TouchingAnUnlockedItemChoosesItAndAStillLockedOneDoesNothing) {
    for (int id : {9, 12}) User::SetSkinUnlocked(id);
    User::SetItem(9);
    // Saving first leaves the profile unchanged since its last write, so the dirty flag checked
    // after the tap can only come from the new choice.
    User::Save();
    SkinShop* shop = OpenShop(SkinShop::ESHOP::BALL);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(On(Item(shop, 9), CuteItem::IMG::Select));
    EXPECT_TRUE(On(Item(shop, 12), CuteItem::IMG::Active));
    EXPECT_FLOAT_EQ((*Item(shop, 12))[CuteItem::IMG::Item]->color.a, 1.0f);

    Tap(Item(shop, 12)->gameObject());
    EXPECT_EQ(User::Item(), 12);
    EXPECT_TRUE(On(Item(shop, 12), CuteItem::IMG::Select));
    EXPECT_FALSE(On(Item(shop, 9), CuteItem::IMG::Select));
    EXPECT_EQ(Model(SkinPivot())->name, "BallMint");
    EXPECT_TRUE(User::IsDirty());  // kept in memory until the shop closes

    engine.RunFrames(40);
    Tap(Item(shop, 13)->gameObject());  // locked
    EXPECT_EQ(User::Item(), 12);
    EXPECT_TRUE(On(Item(shop, 12), CuteItem::IMG::Select));
    EXPECT_FALSE(On(Item(shop, 13), CuteItem::IMG::Select));
    EXPECT_EQ(Model(SkinPivot())->name, "BallMint");
}

TEST_F(SkinShopTest, CloseAndTheBackKeySaveTheChoiceAndReturnToTheGameScene) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back key" : "close button");
        User::SetSkinUnlocked(3);
        SkinShop* shop = OpenShop(SkinShop::ESHOP::CUP);
        ASSERT_NE(shop, nullptr);
        Tap(Item(shop, 3)->gameObject());
        ASSERT_EQ(User::Skin(), 3);
        // The choice must still be unsaved at this point; otherwise reading it back later would
        // not show that closing the shop wrote it.
        ASSERT_TRUE(User::IsDirty());
        if (back) {
            PressBack();
        } else {
            TapShop("CloseButton");
        }
        EXPECT_FALSE(Loaded("SkinShop"));
        EXPECT_TRUE(Loaded("GameScene"));  // "Release Scene" is the game scene
        EXPECT_FALSE(Loaded("Release Scene"));
        // Dropping the record in memory forces Init to load the file.
        User::Unload();
        User::Init();
        EXPECT_EQ(User::Skin(), 3);  // read back from the file
        // Puts another cup on, so that the tap in the second round changes the choice again
        // instead of picking the cup already worn.
        User::SetSkin(1);
    }
}

TEST_F(SkinShopTest, TheRandomUnlockNeedsThePriceAndSaysWhyItDoesNothing) {
    struct Case {
        int coins;
        bool runs;
    };
    // 30 is exactly the price and 29 is one coin short, which pins the comparison as "at least".
    // The million leaves enough for another unlock after paying.
    for (const Case& c : {Case{30, true}, Case{29, false}, Case{0, false}, Case{1'000'000, true}}) {
        SCOPED_TRACE(c.coins);
        User::Unload();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        User::Init();
        User::SetCoin(c.coins);
        SkinShop* shop = OpenShop(SkinShop::ESHOP::BALL);
        ASSERT_NE(shop, nullptr);
        EXPECT_FLOAT_EQ(RandomAlpha(shop), c.runs ? 1.0f : 0.5f);
        EXPECT_FLOAT_EQ((*shop)[SkinShop::TXT::UnlockCost]->color.a, c.runs ? 1.0f : 0.5f);
        // Cleared after the shop has opened, so that only what the press itself logs is counted.
        logs.clear();
        recorder->Clear();
        TapShop("RandomButton");
        // The input lock tells whether a roll began: it is on while the spins run and stays off
        // when the press is refused.
        EXPECT_EQ(shop->inputLock(), c.runs);
        EXPECT_EQ(User::Coin(), c.runs ? c.coins - 30 : c.coins);
        EXPECT_EQ(Logged("[SkinShop.UnlockRandom] not enough coins: " + std::to_string(c.coins) + " of 30"), !c.runs);
        EXPECT_EQ(recorder->Find("firebase", "LogEvent", "spend_virtual_currency").size(), c.runs ? 1u : 0u);
        if (c.runs) {
            // The button is dimmed again from what is left: 30 - 30 = 0 gives 0.5, while 1,000,000
            // - 30 = 999,970 keeps it at full strength.
            EXPECT_FLOAT_EQ(RandomAlpha(shop), c.coins - 30 >= 30 ? 1.0f : 0.5f);
            EXPECT_FALSE(User::IsDirty());  // the payment is on disk at once
        }
    }
}

TEST_F(SkinShopTest, WithNothingLockedTheButtonIsDimmedAndDoesNothing) {
    UnlockAllBut("CUP", {});
    // Far more than the price, so the empty list of locked skins is the only reason left for the
    // button to refuse.
    User::SetCoin(500);
    SkinShop* shop = OpenShop(SkinShop::ESHOP::CUP);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->gachaTargetList().empty());
    EXPECT_FLOAT_EQ(RandomAlpha(shop), 0.5f);
    TapShop("RandomButton");
    EXPECT_FALSE(shop->inputLock());
    EXPECT_EQ(User::Coin(), 500);
    EXPECT_TRUE(Logged("[SkinShop.UnlockRandom] every skin of this page is unlocked already"));
}

TEST_F(SkinShopTest, TheLastLockedSkinIsUnlockedAtOnceAndTheNewSkinSceneOpens) {
    struct Case {
        SkinShop::ESHOP page;
        int locked;
        NewSkin::From from;
    };
    for (const Case& c : {Case{SkinShop::ESHOP::BALL, 15, NewSkin::From::BallShop}, Case{SkinShop::ESHOP::CUP, 4, NewSkin::From::SkinShop}}) {
        SCOPED_TRACE(c.locked);
        // With a single candidate there is nothing to roll between, so the shop skips the spins
        // and hands the skin over directly.
        UnlockAllBut(c.page == SkinShop::ESHOP::BALL ? "BALL" : "CUP", {c.locked});
        User::SetCoin(100);
        SkinShop* shop = OpenShop(c.page);
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->gachaTargetList().size(), 1u);
        recorder->Clear();
        const engine::Vector2 at = Middle(Find("SkinShop", "ShopCanvas", "RandomButton"));
        // The touches are scripted by frame so that the test can stop right after the first one.
        // The purchase therefore starts with the finger going down, not with its lift.
        Play({{1, "down", at}, {2, "up", at}});
        engine.RunFrames(1);  // the press: no spins, the scene change is asked for at once
        EXPECT_TRUE(Loaded("NewSkin"));
        EXPECT_FALSE(Loaded("SkinShop"));
        EXPECT_TRUE(User::IsSkinUnlocked(c.locked));
        EXPECT_EQ(c.page == SkinShop::ESHOP::BALL ? User::Item() : User::Skin(), c.locked);
        EXPECT_EQ(NewSkin::from, c.from);
        EXPECT_EQ(User::Coin(), 70);
        EXPECT_FALSE(User::IsDirty());
        const auto spend = recorder->Find("firebase", "LogEvent", "spend_virtual_currency");
        ASSERT_EQ(spend.size(), 1u);
        const auto* value = spend[0].Find("value");
        ASSERT_NE(value, nullptr);
        // std::get throws if the value holds another type, so this also requires the amount to be
        // sent as a 64-bit integer.
        EXPECT_EQ(std::get<int64_t>(value->value), 30);
        const auto* placement = spend[0].Find("placement");
        ASSERT_NE(placement, nullptr);
        EXPECT_EQ(std::get<std::string>(placement->value), "RandomUnlock");
        const auto ga = recorder->Of("gameanalytics");
        // The failure message below reads the first entry, so the list must not be empty.
        ASSERT_FALSE(ga.empty());
        EXPECT_TRUE(std::any_of(ga.begin(), ga.end(), [](const engine::AnalyticsCall& call) {
            return call.event == "coin" && call.Find("itemType") && std::get<std::string>(call.Find("itemType")->value) == "buy";
        })) << ga.front().ToJson("").dump();
    }
}

TEST_F(SkinShopTest, TheRollLightsEightSpinsOverThreePointOneSecondsNeverTheSameItemTwiceRunning) {
    struct Case {
        std::vector<int> locked;
        uint64_t seed;
    };
    // Two locked skins leave no freedom after the first spin, while twelve leave plenty; the
    // different seeds vary where the roll starts and ends.
    for (const Case& c : {Case{{14, 17}, 3}, Case{{14, 17}, 11}, Case{{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 5}}) {
        SCOPED_TRACE(c.locked.size());
        User::Unload();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        User::Init();
        UnlockAllBut("BALL", c.locked);
        User::SetCoin(100);
        SkinShop* shop = OpenShop(SkinShop::ESHOP::BALL);
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->gachaTargetList().size(), c.locked.size());
        // Seeded after the shop has opened, so draws made while loading do not shift the sequence
        // the roll uses.
        engine::Random::InitState(c.seed);

        const engine::Vector2 at = Middle(Find("SkinShop", "ShopCanvas", "RandomButton"));
        Play({{1, "down", at}, {2, "up", at}});
        engine.RunFrames(1);
        ASSERT_TRUE(shop->inputLock());
        // The clock starts after the frame that took the press, which is when the first spin
        // begins.
        const double start = engine::Time::time;
        // The winner is on disk with the payment before the first spin ends.
        EXPECT_EQ(User::Coin(), 70);
        EXPECT_FALSE(User::IsDirty());
        int unlocked = 0;
        for (int id : c.locked) unlocked += User::IsSkinUnlocked(id) ? 1 : 0;
        // Exactly one of the skins that were locked is open by now, although the roll has yet to
        // show which.
        EXPECT_EQ(unlocked, 1);

        // A second press while it rolls is ignored.
        Play({{20, "down", at}, {21, "up", at}});
        std::vector<int> spins;
        double end = 0.0;
        // The shop and its items go away with their scene, so Loaded is asked before each look at
        // them. The 400 frames end the loop if the roll never finishes.
        for (int frame = 0; frame < 400 && Loaded("SkinShop"); ++frame) {
            const std::vector<int> lit = Lit(shop);
            ASSERT_LE(lit.size(), 1u);
            // An item stays lit over many frames but is entered once: 14, 14, 14, 17 gives 14, 17.
            // The last part also adds an entry when the roll's target no longer matches the one
            // noted, which would upset the count of eight.
            if (!lit.empty() && (spins.empty() || spins.back() != lit[0] || shop->rollTarget() != spins.back())) spins.push_back(lit[0]);
            engine.RunFrames(1);
            if (!Loaded("SkinShop")) end = engine::Time::time;
        }
        // Still 100 - 30 = 70; a second press that got through would have left 40.
        EXPECT_EQ(User::Coin(), 70);
        ASSERT_EQ(spins.size(), 8u);
        for (std::size_t s = 1; s < spins.size(); ++s) EXPECT_NE(spins[s], spins[s - 1]) << s;
        if (c.locked.size() == 2) {
            for (std::size_t s = 2; s < spins.size(); ++s) EXPECT_EQ(spins[s], spins[s - 2]) << s;  // alternating
        }
        // The allowance is two and a half frames, about 0.04 seconds, because start and end can
        // only be read on whole frames.
        EXPECT_NEAR(end - start, 3.1, 2.5 / 60.0);
        ASSERT_TRUE(Loaded("NewSkin"));
        EXPECT_EQ(User::Item(), spins.back());  // the last one lit is the one won and chosen
        EXPECT_TRUE(User::IsSkinUnlocked(spins.back()));
        EXPECT_EQ(NewSkin::from, NewSkin::From::BallShop);
    }
}

TEST_F(SkinShopTest, ALongSwipeGlidesToThePageItHeadsForAndAShortOneToNone) {
    SkinShop* shop = OpenShop(SkinShop::ESHOP::BALL);
    ASSERT_NE(shop, nullptr);
    engine::ScrollRect* scroll = Scroll();
    const engine::Vector2 mid = Middle(scroll->gameObject());
    // The finger moves in two steps and lifts on the fourth frame, so the five frames run here
    // cover the whole gesture and one more.
    const auto Swipe = [&](float dx) {
        Play({{1, "down", mid}, {2, "move", {mid.x + dx * 0.5f, mid.y}}, {3, "move", {mid.x + dx, mid.y}}, {4, "up", {mid.x + dx, mid.y}}});
        engine.RunFrames(5);
    };

    Swipe(-8.0f);  // 8 pixels: no glide
    engine.RunFrames(30);
    EXPECT_LT(scroll->horizontalNormalizedPosition(), 0.5f);
    EXPECT_TRUE(DotLit(1));

    // A finger moving left pulls the second page in, so the position goes from 0 towards 1. The
    // dots change with the start of the glide, before it arrives.
    Swipe(-60.0f);  // towards the second page
    EXPECT_TRUE(DotLit(2));
    EXPECT_FALSE(DotLit(1));
    engine.RunFrames(20);  // the glide takes about 0.3 s
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);

    Swipe(60.0f);  // back towards the first
    EXPECT_TRUE(DotLit(1));
    engine.RunFrames(20);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
}

TEST_F(SkinShopTest, ThePressThatOpenedTheShopMovesNoPage) {
    SkinShop::shop = SkinShop::ESHOP::BALL;
    // The finger that pressed the title's button lifts inside the shop, far from where the shop
    // (which never saw it go down) would have its start.
    Play({{1, "down", {470.0f, 825.0f}}, {3, "up", {470.0f, 825.0f}}});
    // This frame takes the press while the shop is not there yet; the lift, set for the third
    // frame, arrives once the scene is loaded.
    engine.RunFrames(1);
    ASSERT_NE(engine::SceneManager::LoadSceneNow("SkinShop"), nullptr);
    engine.RunFrames(30);
    EXPECT_TRUE(DotLit(1));
    EXPECT_FLOAT_EQ(Scroll()->horizontalNormalizedPosition(), 0.0f);
}

TEST_F(SkinShopTest, ASkinBoughtIsStillOwnedAfterTheProcessIsKilled) {
    struct Case {
        const char* when;
        int framesAfterPress;
        bool rollEnded;
    };
    for (const Case& c : {Case{"mid-roll", 30, false}, Case{"on the new-skin screen", 240, true}}) {
        SCOPED_TRACE(c.when);
        User::Unload();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        User::Init();
        UnlockAllBut("BALL", {14, 17});
        User::SetCoin(100);
        // The starting state must be on disk before the fork, so that a purchase lost by the child
        // would show up as 100 coins.
        User::Save();

        // The child gets its own copy of the memory and shares only the files with the parent, so
        // whatever the parent reads later must have been written before the kill.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The player buys, then the process dies without any chance to clean up.
            SkinShop* shop = OpenShop(SkinShop::ESHOP::BALL);
            // Failed expectations in the child would not reach the parent's results, so it reports
            // through exit codes: 3 for no shop, 4 for a roll in the wrong state, 5 for outliving
            // the signal. _exit also skips the clean-up that a normal exit would run.
            if (!shop) _exit(3);
            const engine::Vector2 at = Middle(Find("SkinShop", "ShopCanvas", "RandomButton"));
            Play({{1, "down", at}, {2, "up", at}});
            // At 60 frames a second, 30 frames are half a second into the 3.1 second roll, and 240
            // are four seconds, well past its end.
            engine.RunFrames(c.framesAfterPress);
            if (Loaded("NewSkin") != c.rollEnded) _exit(4);
            raise(SIGKILL);
            _exit(5);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that left through _exit was not ended by a signal, so this stops the test and
        // prints its code.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(WTERMSIG(status), SIGKILL);

        // The restart reads the profile file the killed process left.
        User::Unload();
        // The parent's own record never saw the purchase, so only this reload can show the 70
        // coins.
        User::Init();
        EXPECT_EQ(User::Coin(), 70);
        const bool won14 = User::IsSkinUnlocked(14), won17 = User::IsSkinUnlocked(17);
        EXPECT_NE(won14, won17);  // exactly one skin was bought
        if (c.rollEnded) EXPECT_EQ(User::Item(), won14 ? 14 : 17);  // and chosen once the roll ended
    }
}

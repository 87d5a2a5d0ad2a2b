// The skin-unlock offer as shipped in scenes/SkinUnlock.json.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody2D.h"
#include "tests/game/skins/SkinWorld.h"

namespace {

// Opens the offer for a given skin and checks when it can be closed, what it shows and logs, and
// where closing leads. The skin is passed through the static SKIN_ID, which OpenOffer sets before
// it loads the scene. The close button starts hidden and appears after a random delay, so tests
// that tap it first run 200 frames, more than the three seconds it can take.
class SkinUnlockTest : public SkinWorld {
protected:
    SkinUnlock* OpenOffer(int skin, int frames = 1) {
        SkinUnlock::SKIN_ID = skin;
        if (!Open("SkinUnlock", frames)) return nullptr;
        return Find<SkinUnlock>("SkinUnlock", "SkinUnlockCanvas", "");
    }
    engine::GameObject* Close() { return Find("SkinUnlock", "SkinUnlockCanvas", "CloseButton"); }
};

}  // namespace

TEST_F(SkinUnlockTest, TheCloseButtonAppearsNeverBeforeOneSecondAndAlwaysByThree) {
    std::vector<float> delays;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        // Opened with no frames run, so that the start time is read before the delay begins to
        // count.
        SkinUnlock* offer = OpenOffer(21, 0);
        ASSERT_NE(offer, nullptr);
        const double start = engine::Time::time;
        engine.RunFrames(1);
        double shownAt = -1.0;
        // The -1 stands for "not seen yet". 240 frames are four seconds, enough to pass the
        // longest delay and still end if the button never comes.
        for (int frame = 0; frame < 240 && shownAt < 0; ++frame) {
            if (Close()->activeInHierarchy()) shownAt = engine::Time::time - start;
            engine.RunFrames(1);
        }
        ASSERT_GE(shownAt, 0.0) << "never shown";
        EXPECT_GE(shownAt, 1.0);
        // The button can only appear on a whole frame, so it may be seen up to a frame and a half,
        // 0.025 seconds, after its delay. The lower bound has no such allowance.
        EXPECT_LE(shownAt, 3.0 + 1.5 / 60.0);
        EXPECT_NEAR(shownAt, offer->closeDelay(), 1.5 / 60.0);
        delays.push_back(offer->closeDelay());
    }
    // A real number drawn afresh each time, not one fixed wait.
    EXPECT_GT(*std::max_element(delays.begin(), delays.end()) - *std::min_element(delays.begin(), delays.end()), 0.5f);
}

TEST_F(SkinUnlockTest, ShowsTheOfferAndItsModelAndLogsTheAdPrompt) {
    struct Case {
        int skin;
        bool rewardShown;
        const char* model;
    };
    for (const Case& c : {Case{21, false, "BallOnyx"}, Case{24, true, "BallToxic"}, Case{8, false, "CupRoyal"}}) {
        SCOPED_TRACE(c.model);
        User::SetIsRewardShown(c.rewardShown);
        // Each opening logs its own prompt, so the recorder is emptied per case to let the count
        // below be exactly one.
        recorder->Clear();
        SkinUnlock* offer = OpenOffer(c.skin, 2);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ((*offer)[SkinUnlock::TXT::Title]->text, "UNLOCK SKIN");
        EXPECT_EQ((*offer)[SkinUnlock::TXT::LoseIt]->text, "LOSE IT");
        EXPECT_EQ((*offer)[SkinUnlock::TXT::Claim]->text, "CLAIM");
        EXPECT_FALSE(Close()->activeInHierarchy());
        engine::GameObject* model = Model(Find("SkinUnlock", "PivotRoot", "Pivot")->transform());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name, c.model);
        const engine::Vector3 at = model->transform()->position();
        engine.RunFrames(30);
        EXPECT_NEAR(model->transform()->position().y, at.y, 1e-4f);  // held still, not falling away
        // A cup has no rigid body, so the check applies to the balls alone.
        if (auto* body = model->GetComponent<engine::Rigidbody2D>()) EXPECT_TRUE(body->isKinematic());

        const auto prompts = recorder->Find("firebase", "LogEvent", "ad_rewarded");
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(std::get<std::string>(prompts[0].Find("placement")->value), "unlock_cool_" + std::to_string(c.skin));
        EXPECT_EQ(std::get<std::string>(prompts[0].Find("action")->value), "prompt");
        // The flag is the reverse of the profile's: 1 as long as no reward has been shown, 0
        // afterwards.
        EXPECT_EQ(std::get<int64_t>(prompts[0].Find("is_first")->value), c.rewardShown ? 0 : 1);
    }
}

TEST_F(SkinUnlockTest, TheAdButtonDoesNothingAndCloseReturnsToTheGame) {
    ASSERT_NE(OpenOffer(22, 200), nullptr);  // past the latest close delay
    Tap(Find("SkinUnlock", "SkinUnlockCanvas", "AdsButton"));
    EXPECT_TRUE(Loaded("SkinUnlock"));
    // The ad button neither leaves the scene nor gives the skin away.
    EXPECT_FALSE(User::IsSkinUnlocked(22));
    ASSERT_TRUE(Close()->activeInHierarchy());
    Tap(Close());
    EXPECT_FALSE(Loaded("SkinUnlock"));
    EXPECT_TRUE(Loaded("GameScene"));
}

TEST_F(SkinUnlockTest, AnUnknownSkinShowsNoModelButTheOfferStillCloses) {
    for (int id : {0, -5, 999}) {
        SCOPED_TRACE(id);
        // Cleared per case, so that the first error read below belongs to this id and not to the
        // one before.
        errors.clear();
        ASSERT_NE(OpenOffer(id, 200), nullptr);
        EXPECT_EQ(Model(Find("SkinUnlock", "PivotRoot", "Pivot")->transform()), nullptr);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("no skin record for id " + std::to_string(id)), std::string::npos) << errors.front();
        // The missing record must not stop the delay from running, or the player could not leave
        // the offer.
        ASSERT_TRUE(Close()->activeInHierarchy());
        Tap(Close());
        EXPECT_TRUE(Loaded("GameScene"));
    }
}

// The profile is written when the application goes to the background and when it quits, so a
// choice made in the shop survives the app being closed or killed from the background.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/game/skins/SkinWorld.h"

namespace {

class BackgroundSaveTest : public SkinWorld {};
class QuitSaveTest : public pegfall::testing::LevelTest {
protected:
    void TearDown() override {
        pegfall::testing::LevelTest::TearDown();
        engine::Debug::SetFilter(engine::LogType::Exception);  // the run's release start-up filtered the log
    }
};

}  // namespace

TEST_F(BackgroundSaveTest, GoingToTheBackgroundWritesAChoiceNotSavedYet) {
    User::SetSkinUnlocked(12);
    User::Save();
    SkinShop* shop = OpenShop(SkinShop::ESHOP::BALL);
    ASSERT_NE(shop, nullptr);
    Tap(Item(shop, 12)->gameObject());
    ASSERT_TRUE(User::IsDirty());

    engine::Application::NotifyPause(false);  // coming back writes nothing
    EXPECT_TRUE(User::IsDirty());
    engine::Application::NotifyPause(true);
    EXPECT_FALSE(User::IsDirty());
    engine::Application::NotifyPause(false);

    User::Unload();  // as a process killed in the background would restart
    User::Init();
    EXPECT_EQ(User::Item(), 12);
}

TEST_F(BackgroundSaveTest, AProfileForgottenStopsListening) {
    User::SetCoin(5);
    User::Unload();  // the unsaved change is dropped with the record ...
    engine::Application::NotifyPause(true);  // ... and a later pause neither writes nor loads it
    EXPECT_FALSE(User::IsInitialize());
    engine::Application::NotifyPause(false);
    User::Init();
    EXPECT_EQ(User::Coin(), 0);
}

TEST_F(QuitSaveTest, QuittingWritesWhatChangedSinceTheLastWrite) {
    // A first start: the title overlay writes the new profile, then the shooter gives the new
    // player the default cup and ball in memory only. The run ends as a quit does.
    pegfall::CommandLine cl;
    cl.headless = true;
    cl.frames = 300;
    cl.dataDir = dataDir.string();
    cl.assetsDir = PEGFALL_SOURCE_ASSETS;
    engine::SettingsStore::Reload();
    Moravel::Core::User::Unload();
    {
        pegfall::GameApp game(cl);
        ASSERT_EQ(game.Run(), 0);
        ASSERT_TRUE(Moravel::Core::User::IsInitialize());
        EXPECT_FALSE(Moravel::Core::User::IsDirty());
    }
    Moravel::Core::User::Unload();
    Moravel::Core::User::Init();
    EXPECT_EQ(Moravel::Core::User::Skin(), 1);
    EXPECT_EQ(Moravel::Core::User::Item(), 9);
    EXPECT_TRUE(Moravel::Core::User::IsSkinUnlocked(9));
}

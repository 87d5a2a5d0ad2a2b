// The title overlay as shipped in scenes/Title.json.
#include <filesystem>

#include "engine/storage/AssetDatabase.h"
#include "engine/ui/Button.h"
#include "game/gameplay/shared/PlayingLevelData.h"
#include "game/metagame/uiframework/FastButton.h"
#include "game/metagame/views/SkinShop.h"
#include "game/metagame/views/TitleView.h"
#include "tests/game/metagame/MetagameWorld.h"

namespace {

class TitleViewTest : public MetagameWorld {
protected:
    // The tests write currentPlayingLevel through this pointer before they load the scene, and the
    // label follows. That relies on the database handing the view the same object, not a fresh
    // copy.
    std::shared_ptr<PlayingLevelData> LevelData() {
        return engine::AssetDatabase::LoadAsset<PlayingLevelData>("Data/PlayingLevelData");
    }
    // A missing text gives "(none)", so the comparison fails with a readable value instead of
    // reading through a null pointer.
    std::string Label(const std::string& path) {
        auto* t = Find<engine::Text>("Title", "TitleCanvas", path);
        return t ? t->text : "(none)";
    }
};

}  // namespace

TEST_F(TitleViewTest, AFreshProfileSeesLevelOneTheLocalisedButtonsAndItsProfileIsLoaded) {
    LevelData()->currentPlayingLevel = 0;
    // If a profile were already loaded here, the later check that the view loads it would prove
    // nothing.
    ASSERT_FALSE(Moravel::Core::User::IsInitialize());
    ASSERT_NE(LoadScene("Title"), nullptr);
    engine.RunFrames(1);

    ASSERT_NE(TitleView::singleton(), nullptr);
    EXPECT_EQ(TitleView::singleton()->gameObject()->name, "TitleCanvas");
    EXPECT_TRUE(Moravel::Core::User::IsInitialize());  // the title view loads the profile
    // With no file to read, loading the profile also writes one, so it exists after a single
    // frame.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dataDir) / "VQBzAGUAcgBEAGEAdABhAA=="));
    EXPECT_EQ(Label("LevelCard/Badge/Level"), "1");
    EXPECT_EQ(Label("SkinCard/CupButton/Label"), "CUP\nSKINS");  // the table's "\n" is a line break
    EXPECT_EQ(Label("SkinCard/BallButton/Label"), "BALL\nSKINS");
    EXPECT_EQ(Label("LevelCard/Title"), "PEGFALL");  // the scene's own text stays
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TitleViewTest, ShowsTheLevelAfterTheOneCountedFromZero) {
    // The label is the stored level plus one: 4 shows "5". The last case, 2147483646, shows
    // 2147483647, the largest int, and the expected text is worked out in long long so the test's
    // own sum has room.
    for (int level : {4, 98, 2147483646}) {
        LevelData()->currentPlayingLevel = level;
        ASSERT_NE(LoadScene("Title"), nullptr);
        engine.RunFrames(1);
        EXPECT_EQ(Label("LevelCard/Badge/Level"), std::to_string(static_cast<long long>(level) + 1));
        // Unloading takes effect by the next frame. Each pass then loads a new view, which reads
        // the level set for that pass.
        engine::SceneManager::UnloadSceneAsync("Title");
        engine.RunFrames(1);
        EXPECT_EQ(TitleView::singleton(), nullptr);  // gone with its scene
    }
}

TEST_F(TitleViewTest, TheButtonsOpenTheShopOnTheirPage) {
    struct Case {
        const char* button;
        SkinShop::ESHOP page;
    };
    // The first case asks for CUP, so starting on BALL makes its change visible; the second case
    // then starts from the CUP left by the first.
    SkinShop::shop = SkinShop::ESHOP::BALL;
    for (const Case& c :
         {Case{"SkinCard/CupButton", SkinShop::ESHOP::CUP}, Case{"SkinCard/BallButton", SkinShop::ESHOP::BALL}}) {
        SCOPED_TRACE(c.button);
        // Gives the shop a game scene to replace; without it the last check of the pass would hold
        // by itself.
        engine::SceneManager::CreateScene("GameScene");
        ASSERT_NE(LoadScene("Title"), nullptr);
        engine.RunFrames(40);  // past the fast buttons' first half second
        const engine::Vector2 at = Middle(Find("Title", "TitleCanvas", c.button));
        Play({{1, "down", at}, {2, "up", at}});
        engine.RunFrames(3);
        EXPECT_EQ(SkinShop::shop, c.page);
        // The shop replaces the game scene and its overlay.
        EXPECT_NE(engine::SceneManager::GetSceneByName("SkinShop"), nullptr);
        EXPECT_EQ(engine::SceneManager::GetSceneByName("Title"), nullptr);
        EXPECT_EQ(engine::SceneManager::GetSceneByName("GameScene"), nullptr);
    }
}

TEST_F(TitleViewTest, TheTwoButtonsAreBoundToTheViewWithTheirOwnIds) {
    ASSERT_NE(LoadScene("Title"), nullptr);
    engine.RunFrames(1);
    const char* buttons[] = {"SkinCard/CupButton", "SkinCard/BallButton"};
    // The id is the index in the array above, so the order there matters: CupButton must pass 0
    // and BallButton 1.
    for (int id = 0; id < 2; ++id) {
        auto* b = Find<Moravel::UI::FastButton>("Title", "TitleCanvas", buttons[id]);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->onClick.calls().size(), 1u);
        EXPECT_EQ(b->onClick.calls()[0].method, "OnButtonEvent");
        EXPECT_EQ(b->onClick.calls()[0].arg, id) << buttons[id];
        EXPECT_EQ(b->onClick.calls()[0].target.get(), TitleView::singleton());
    }
}

TEST_F(TitleViewTest, AnUnknownButtonIdDoesNothing) {
    ASSERT_NE(LoadScene("Title"), nullptr);
    engine.RunFrames(1);
    SkinShop::shop = SkinShop::ESHOP::BALL;
    // Only 0 and 1 are bound to buttons. These ids are the first one above that range, the first
    // one below it, and one far outside.
    for (int id : {2, -1, 99}) TitleView::singleton()->OnButtonEvent(id);
    // Gives a scene change a frame to show itself, should an unknown id have asked for one.
    engine.RunFrames(1);
    EXPECT_EQ(SkinShop::shop, SkinShop::ESHOP::BALL);
    EXPECT_FALSE(Logged("SkinShop"));
}

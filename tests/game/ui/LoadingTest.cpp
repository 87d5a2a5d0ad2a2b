/*
 * Checks the life of the loading cover: it arrives by a scene load some frames after `Show`, moves
 * to the scene that survives loads, and there is one of it however often it is asked for. UI input
 * follows `Show` and `Hide` at once, while the cover itself needs frames to appear, so the tests
 * step the engine before they look at `Loading::singleton`. `Covers`, `ScenesNamed` and the log
 * lines tell a cover that removed itself from one that was never loaded.
 */
#include "tests/game/ui/InGameUiWorld.h"

namespace {

class LoadingTest : public InGameUiWorld {
protected:
    void SetUp() override {
        // The base comes first because it creates the scene that the dispatcher is put into.
        InGameUiWorld::SetUp();
        dispatcher = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }

    /// Living covers in every scene, the one kept across scene loads included.
    int Covers() const {
        int n = 0;
        // Skips objects already marked for destruction, which can still be listed in their scene;
        // a duplicate on its way out would otherwise be counted.
        auto count = [&n](engine::Scene* s) {
            if (!s) return;
            for (engine::GameObject* go : s->AllObjects()) {
                if (go->destroying()) continue;
                for (Loading* l : go->GetComponents<Loading>()) n += l->IsAlive() ? 1 : 0;
            }
        };
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) count(engine::SceneManager::GetSceneAt(i));
        // This scene is not among those reached by index, so it is counted separately.
        count(engine::SceneManager::DontDestroyOnLoadScene());
        return n;
    }
    // Counts log lines that are exactly "Start". Two loads with one such line show that the
    // surplus cover went away before its own start.
    int StartLines() const { return static_cast<int>(std::count(logs.begin(), logs.end(), "Start")); }

    // A handle tests false once its object is destroyed, where a raw pointer would dangle. The
    // scene-change test depends on this.
    engine::Handle<engine::EventSystem> dispatcher;
};

}  // namespace

TEST_F(LoadingTest, ShowLoadsTheCoverAndSwitchesUiInputOff) {
    EXPECT_FALSE(Loading::singleton);
    Loading::Show();
    EXPECT_TRUE(Loading::isShown());
    // No frame has run yet, so input is blocked from the call itself and not only from the cover's
    // arrival.
    EXPECT_FALSE(dispatcher->enabled());
    EXPECT_EQ(engine::EventSystem::current(), nullptr);
    engine.RunFrames(2);
    ASSERT_TRUE(Loading::singleton);
    EXPECT_TRUE(Loading::singleton->gameObject()->activeInHierarchy());
    EXPECT_EQ(Covers(), 1);
    EXPECT_EQ(StartLines(), 1);
    // The cover's root lives outside every scene that a load could replace.
    EXPECT_EQ(Loading::singleton->transform()->root()->gameObject()->scene(), engine::SceneManager::DontDestroyOnLoadScene());

    Loading::Hide();
    EXPECT_FALSE(Loading::isShown());
    EXPECT_TRUE(dispatcher->enabled());
    EXPECT_FALSE(Loading::singleton->gameObject()->activeSelf());
}

TEST_F(LoadingTest, ShowingTwiceBeforeTheCoverExistsLeavesOneCover) {
    Loading::Show();
    Loading::Show();  // both load the cover scene: the second copy removes itself
    engine.RunFrames(2);
    // Both copies of the scene stay loaded; only the second cover is gone.
    EXPECT_EQ(ScenesNamed("Loading"), 2);
    EXPECT_EQ(Covers(), 1);
    EXPECT_EQ(StartLines(), 1);
    ASSERT_TRUE(Loading::singleton);
    EXPECT_TRUE(Loading::singleton->gameObject()->activeInHierarchy());

    // The dispatcher switched off by the first Show is the one switched back on.
    Loading::Hide();
    EXPECT_TRUE(dispatcher->enabled());
}

TEST_F(LoadingTest, ShowingAnExistingCoverOnlyShowsItAgain) {
    Loading::Show();
    engine.RunFrames(1);
    Loading::Hide();
    Loading::Show();
    engine.RunFrames(2);
    // The second `Show` finds the living cover and loads nothing, so the count stays at one.
    EXPECT_EQ(ScenesNamed("Loading"), 1);
    EXPECT_EQ(Covers(), 1);
    EXPECT_TRUE(Loading::singleton->gameObject()->activeSelf());
    EXPECT_FALSE(dispatcher->enabled());
}

TEST_F(LoadingTest, HiddenBeforeItArrivesTheCoverStartsHidden) {
    Loading::Show();
    // No cover exists to switch off yet, so the hidden state has to be remembered and applied when
    // it arrives.
    Loading::Hide();
    engine.RunFrames(2);
    ASSERT_TRUE(Loading::singleton);
    EXPECT_FALSE(Loading::singleton->gameObject()->activeSelf());
    EXPECT_TRUE(dispatcher->enabled());
}

TEST_F(LoadingTest, TheCoverSurvivesSceneChanges) {
    Loading::Show();
    engine.RunFrames(1);
    // Kept to prove below that the same object survived, not a new one made after the load.
    Loading* cover = Loading::singleton.get();
    engine::SceneManager::LoadScene("Title");  // replaces every loaded scene
    engine.RunFrames(2);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("GameScene"), nullptr);
    ASSERT_TRUE(Loading::singleton);
    EXPECT_EQ(Loading::singleton.get(), cover);
    EXPECT_FALSE(dispatcher);  // it went with its scene: Hide has nothing to switch back on
    Loading::Hide();
    EXPECT_FALSE(cover->gameObject()->activeSelf());
}

TEST_F(LoadingTest, WhileTheCoverIsUpTapsDoNothing) {
    // Removed at once rather than at the end of a frame, so that the dispatcher made by `Build()`
    // is the only one.
    engine::DestroyImmediate(dispatcher->gameObject());  // the board brings its own
    Build();
    Loading::Show();
    engine.RunFrames(1);
    // The panel is still active under the cover, so the checks in `Tap` pass and only the
    // switched-off dispatcher stops the tap.
    Tap("WaitingPanel");
    EXPECT_EQ(Panel(), "WaitingPanel");
    Loading::Hide();
    Tap("WaitingPanel");
    EXPECT_EQ(Panel(), "RunningPanel");
}

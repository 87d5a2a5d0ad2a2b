// The collection step of the new-skin screen reached from the success panel of a won level.
#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/metagame/views/NewSkin.h"
#include "tests/game/level/LevelTestSupport.h"

namespace {

using pegfall::Autoplay;
using pegfall::AutoplayOptions;
using pegfall::AimPlan;

// Plays real levels through Autoplay and then presses the buttons a player would, looking them up
// by scene name because the result and collection screens live in different scenes.
class CollectAfterWinTest : public pegfall::testing::LevelTest {
protected:
    // A missing scene, root or path yields nullptr instead of a crash, so tests can assert on the
    // result.
    engine::Button* Button(const std::string& scene, const std::string& root, const std::string& path) {
        engine::Scene* s = engine::SceneManager::GetSceneByName(scene);
        engine::GameObject* r = s ? s->FindRoot(root) : nullptr;
        engine::Transform* t = r ? r->transform()->Find(path) : nullptr;
        return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
    }
};

}  // namespace

TEST_F(CollectAfterWinTest, EverySecondWonLevelsNextOpensTheCollectionWhichLeadsOnToTheNextLevel) {
    struct Case {
        int level;
        const char* aim;
        bool collects;
    };
    // Winning level 0 must go straight on and leave skin 7 at 0; winning level 1 must open the
    // collection and add one step of 25.
    for (const Case& c : {Case{0, "angle:0", false}, Case{1, "angle:-20", true}}) {
        SCOPED_TRACE(c.level);
        pegfall::GameApp& app = Start();
        AutoplayOptions o;
        o.level = c.level;
        std::string error;
        // The result is dereferenced at once, so the aim strings in the cases must be ones that
        // Parse accepts.
        o.aim = *AimPlan::Parse(c.aim, error);
        o.maxSeconds = 60.0;
        const auto r = Autoplay::Play(app, o);
        ASSERT_EQ(r.outcome, "success") << r.ToJson();
        // This static outlives a screen, so it is preset to another entry; finding Result later
        // proves that pressing Next set it.
        NewSkin::from = NewSkin::From::SkinShop;

        engine::Button* next = Button("GameScene", "Canvas", "SuccessPanel/Next");
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(next->gameObject()->activeInHierarchy());
        next->Press();
        app.engine().RunFrames(3);
        // Checks both directions: the scene must be present when collecting and absent otherwise.
        EXPECT_EQ(engine::SceneManager::GetSceneByName("NewSkin") != nullptr, c.collects);
        if (c.collects) {
            EXPECT_EQ(NewSkin::from, NewSkin::From::Result);
            EXPECT_EQ(Moravel::Core::User::GetSkinCnt(7), 25);  // the first cool skin of the table
            app.engine().RunFrames(80);                           // the gauge climbs
            engine::Button* collectNext = Button("NewSkin", "NewSkinCanvas", "NextButton");
            ASSERT_NE(collectNext, nullptr);
            ASSERT_TRUE(collectNext->gameObject()->activeInHierarchy());
            collectNext->Press();
            app.engine().RunFrames(3);
            EXPECT_EQ(engine::SceneManager::GetSceneByName("NewSkin"), nullptr);
            ASSERT_NE(engine::SceneManager::GetSceneByName("GameScene"), nullptr);
        } else {
            EXPECT_EQ(Moravel::Core::User::GetSkinCnt(7), 0);
        }
        // Either way the game goes on with the level after the one won.
        app.engine().RunFrames(3);
        // Fetched after the scene changes, so the check reads the manager of the level now
        // running.
        Script::PegfallManager* manager = Script::PegfallManager::Instance.get();
        ASSERT_NE(manager, nullptr);
        // Winning level 0 must lead to 1, and winning level 1 must lead to 2, with or without the
        // collection in between.
        EXPECT_EQ(manager->globalLevelData->currentPlayingLevel, c.level + 1);
        EXPECT_TRUE(errors.empty()) << errors.front();
        errors.clear();
    }
}

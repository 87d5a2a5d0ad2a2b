// Loading and unloading scenes through SceneManager with a content loader made in code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/CoreTestSupport.h"

using namespace engine;
using coretest::ErrorCapture;
using coretest::Events;
using coretest::EventsOf;
using coretest::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Records, at Awake, how many roots its scene has: Awake must see the whole loaded scene.
class RootCounter : public Component {
public:
    // Stays -1 if Awake never ran, which no real root count can equal.
    int rootsAtAwake = -1;
    void Awake() override { rootsAtAwake = gameObject()->scene()->rootCount(); }
};

// The loader installed in SetUp builds small scenes from the scene name alone, and notes in
// `loads` and `counter` what it did so that the tests can look at it afterwards.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Events().clear();
        // The position in this list is the build index: Loader 0, Game 1, Title 2.
        SceneManager::SetBuildList({"Loader", "Game", "Title"});
        // Each scene "X" holds a root "X.A" with a Recorder and a root "X.B".
        SceneManager::SetContentLoader([this](Scene& s) {
            // Counted before the branches below, so a load that fails is counted too.
            ++loads[s.name()];
            if (s.name() == "Broken") {
                // Fails only after making an object, which leaves a half-built scene to clean up;
                // "Missing" fails with nothing made.
                GameObject::Create("Broken.A")->AddComponent<Recorder>("Broken.A");
                return false;
            }
            if (s.name() == "Missing") return false;
            GameObject* a = GameObject::Create(s.name() + ".A");
            a->AddComponent<Recorder>(s.name() + ".A");
            // Points into the scene loaded last, so read it before that scene is unloaded.
            counter = a->AddComponent<RootCounter>();
            GameObject::Create(s.name() + ".B");
            return true;
        });
    }
    // Names come in list order. The scene that holds the DontDestroyOnLoad objects is not among
    // them.
    std::vector<std::string> LoadedNames() {
        std::vector<std::string> out;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) out.push_back(SceneManager::GetSceneAt(i)->name());
        return out;
    }
    Engine engine;
    std::map<std::string, int> loads;
    RootCounter* counter = nullptr;
};

}  // namespace

TEST_F(SceneManagerTest, LoadSceneTakesEffectAtTheEndOfTheFrame) {
    SceneManager::LoadScene("Game");
    // The request is only queued at this point; the frame below carries it out.
    EXPECT_EQ(SceneManager::sceneCount(), 0);
    engine.Frame(1.0f / 60.0f);
    ASSERT_THAT(LoadedNames(), ElementsAre("Game"));
    Scene* game = SceneManager::GetActiveScene();
    EXPECT_EQ(game->name(), "Game");
    EXPECT_EQ(game->buildIndex(), 1);
    EXPECT_TRUE(game->isLoaded());
    EXPECT_NE(GameObject::Find("Game.A"), nullptr);
    EXPECT_EQ(counter->rootsAtAwake, 2);  // Awake ran after the loader made every object
}

TEST_F(SceneManagerTest, LoadByBuildIndexAndBadIndex) {
    ErrorCapture log;
    SceneManager::LoadScene(2);
    // Index 7 lies outside 0 to 2. It is logged, and the request for index 2 made just before
    // still goes through.
    SceneManager::LoadScene(7);
    engine.Frame(1.0f / 60.0f);
    EXPECT_THAT(LoadedNames(), ElementsAre("Title"));
    EXPECT_THAT(log.all(), HasSubstr("build index 7"));
}

TEST_F(SceneManagerTest, SingleLoadReplacesScenesButKeepsDontDestroyOnLoad) {
    SceneManager::LoadSceneNow("Loader");
    GameObject* app = GameObject::Create("App");
    app->AddComponent<Recorder>("App");
    GameObject* appChild = GameObject::Create("AppChild");
    appChild->transform()->SetParent(app->transform());
    SceneManager::DontDestroyOnLoad(appChild);  // keeps the whole root
    // Taken before the load, because looking the object up by name afterwards could not tell a
    // destroyed one from a replaced one.
    Handle<GameObject> oldObject(GameObject::Find("Loader.A"));
    Handle<GameObject> kept(app), keptChild(appChild);
    engine.Frame(1.0f / 60.0f);
    // Clears what the first scene and App logged so far, so that the list below holds just the
    // switch of scenes.
    Events().clear();

    // Unlike LoadScene, this has finished when it returns, with no frame in between.
    ASSERT_NE(SceneManager::LoadSceneNow("Game"), nullptr);
    EXPECT_THAT(LoadedNames(), ElementsAre("Game"));
    EXPECT_FALSE(oldObject);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(keptChild);
    EXPECT_EQ(app->scene(), SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(GameObject::Find("App"), app);
    // The old scene is torn down before the new one wakes.
    EXPECT_THAT(Events(), ElementsAre("Loader.A.OnDisable", "Loader.A.OnDestroy", "Game.A.Awake", "Game.A.OnEnable"));
    // Moving App to the other scene is not a teardown: it gets no OnDisable and no second Awake.
    EXPECT_THAT(EventsOf("App"), IsEmpty());
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheActiveScene) {
    SceneManager::LoadSceneNow("Game");
    Scene* game = SceneManager::GetActiveScene();
    SceneManager::LoadScene("Title", LoadSceneMode::Additive);
    engine.Frame(1.0f / 60.0f);
    EXPECT_THAT(LoadedNames(), ElementsAre("Game", "Title"));
    // A single load makes its scene active, while an additive one leaves the choice as it was.
    EXPECT_EQ(SceneManager::GetActiveScene(), game);
    EXPECT_NE(GameObject::Find("Title.A"), nullptr);
    EXPECT_NE(GameObject::Find("Game.A"), nullptr);
    EXPECT_EQ(GameObject::Find("Title.A")->scene(), SceneManager::GetSceneByName("Title"));
}

TEST_F(SceneManagerTest, UnloadDestroysOnlyThatScene) {
    SceneManager::LoadSceneNow("Game");
    SceneManager::LoadSceneNow("Title", LoadSceneMode::Additive);
    Handle<GameObject> title(GameObject::Find("Title.A"));
    engine.Frame(1.0f / 60.0f);
    Events().clear();
    SceneManager::UnloadSceneAsync("Title");
    EXPECT_TRUE(title);  // at the end of the frame
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(title);
    EXPECT_THAT(LoadedNames(), ElementsAre("Game"));
    // The unload waits for the end of the frame, so Title still gets a full set of updates first.
    // FixedUpdate is among them because this is the second frame of 1/60 s.
    EXPECT_THAT(EventsOf("Title.A"), ElementsAre("FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"));
    EXPECT_THAT(EventsOf("Game.A"), ElementsAre("FixedUpdate", "Update", "LateUpdate"));
}

TEST_F(SceneManagerTest, UnloadingTheActiveSceneMakesAnotherActive) {
    SceneManager::LoadSceneNow("Game");
    SceneManager::LoadSceneNow("Title", LoadSceneMode::Additive);
    SceneManager::UnloadSceneAsync("Game");
    engine.Frame(1.0f / 60.0f);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    // The active scene must not be left pointing at an unloaded one, so the remaining scene takes
    // over.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Title");
}

TEST_F(SceneManagerTest, UnloadOfAnUnknownSceneWarnsAndChangesNothing) {
    SceneManager::LoadSceneNow("Game");
    SceneManager::UnloadSceneAsync("Nope");
    engine.Frame(1.0f / 60.0f);
    EXPECT_THAT(LoadedNames(), ElementsAre("Game"));
}

TEST_F(SceneManagerTest, FailedLoadDropsTheSceneAndKeepsTheOldOne) {
    ErrorCapture log;
    SceneManager::LoadSceneNow("Game");
    Handle<GameObject> game(GameObject::Find("Game.A"));
    // Failure is known only when the loader returns, and Game must survive it. The old scene can
    // therefore be torn down only after the loader has succeeded, yet before the new objects wake,
    // as the single load test shows.
    EXPECT_EQ(SceneManager::LoadSceneNow("Broken"), nullptr);
    EXPECT_THAT(LoadedNames(), ElementsAre("Game"));
    EXPECT_TRUE(game);
    EXPECT_EQ(GameObject::Find("Broken.A"), nullptr);
    EXPECT_THAT(EventsOf("Broken.A"), IsEmpty());  // never woken
    EXPECT_THAT(log.all(), HasSubstr("Scene \"Broken\" failed to load"));
    // Two more frames show that no wake-up or Start was left pending for the dropped object.
    engine.RunFrames(2);
    EXPECT_THAT(EventsOf("Broken.A"), IsEmpty());
}

TEST_F(SceneManagerTest, SceneLoadedListenersHearEachLoad) {
    std::vector<std::string> heard;
    const int id = SceneManager::AddSceneLoadedListener([&](Scene& s, LoadSceneMode m) {
        // An additive load is marked with "+", so one list checks both the scene and the mode
        // passed to the listener.
        heard.push_back(s.name() + (m == LoadSceneMode::Additive ? "+" : ""));
    });
    SceneManager::LoadSceneNow("Game");
    SceneManager::LoadSceneNow("Title", LoadSceneMode::Additive);
    // The id from registration is the key for removal; the load of "Loader" after it goes unheard.
    SceneManager::RemoveSceneLoadedListener(id);
    SceneManager::LoadSceneNow("Loader");
    EXPECT_THAT(heard, ElementsAre("Game", "Title+"));
}

TEST_F(SceneManagerTest, ObjectsCreatedInCodeLandInTheActiveScene) {
    SceneManager::LoadSceneNow("Game");
    SceneManager::LoadSceneNow("Title", LoadSceneMode::Additive);
    GameObject* go = GameObject::Create("Late");
    // Title was loaded later, but Game is still the active scene, and that decides where new
    // objects go.
    EXPECT_EQ(go->scene()->name(), "Game");
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("Title"));
    EXPECT_EQ(GameObject::Create("Later")->scene()->name(), "Title");
}

TEST_F(SceneManagerTest, FindAndTagsSkipInactiveObjects) {
    SceneManager::LoadSceneNow("Game");
    GameObject* ball = GameObject::Create("Ball");
    ball->tag = "Ball";
    // Same name and tag as the visible ball, so only the inactive state can keep it out of the
    // results.
    GameObject* hidden = GameObject::Create("Ball");
    hidden->tag = "Ball";
    hidden->SetActive(false);
    EXPECT_EQ(GameObject::Find("Ball"), ball);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Ball"), std::vector<GameObject*>{ball});
    EXPECT_TRUE(ball->CompareTag("Ball"));
}

TEST_F(SceneManagerTest, ASecondNameLoadsTheSceneItStandsForUnderItsOwnName) {
    SceneManager::SetSceneAlias("Release Scene", "Game");
    EXPECT_EQ(SceneManager::ResolveSceneName("Release Scene"), "Game");
    EXPECT_EQ(SceneManager::ResolveSceneName("Title"), "Title");  // no alias: the name itself
    SceneManager::LoadScene("Release Scene");
    engine.Frame(1.0f / 60.0f);
    ASSERT_THAT(LoadedNames(), ElementsAre("Game"));
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
    // The loader was never called with the second name; operator[] yields 0 for a key that is
    // absent.
    EXPECT_EQ(loads["Release Scene"], 0);
    EXPECT_EQ(SceneManager::GetSceneByName("Release Scene"), nullptr);
    // Game is already loaded, and the additive request still runs the loader again, which brings
    // its count to 2.
    ASSERT_NE(SceneManager::LoadSceneNow("Release Scene", LoadSceneMode::Additive), nullptr);
    EXPECT_EQ(loads["Game"], 2);
}

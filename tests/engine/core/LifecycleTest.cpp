// The order of component hooks as the engine drives them frame by frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/CoreTestSupport.h"

using namespace engine;
using coretest::Events;
using coretest::EventsOf;
using coretest::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The tests expect no physics step after one such frame, one step after two, and two steps within
// 0.05 s. That holds for a step longer than 1/60 s and no longer than 1/40 s, so a change to the
// engine's step can break the expected hook lists.
constexpr float kFrame = 1.0f / 60.0f;

class LifecycleTest : public ::testing::Test {
protected:
    // The event list outlives a single test, so it is emptied first. The engine member is already
    // constructed when SetUp runs, so the scene is made while an engine exists.
    void SetUp() override {
        Events().clear();
        SceneManager::CreateScene("Test");
    }
    Engine engine;
};

// Runs `action` once, from its first Update.
class Doer : public Component {
public:
    std::function<void(Doer&)> action;
    void Update() override {
        if (action) {
            // The callback is moved to a local and the member cleared before the call. A
            // moved-from std::function has an unspecified state, so the explicit nullptr is what
            // stops a second run. Clearing first also lets the callback set a new action without
            // having it wiped afterwards.
            auto a = std::move(action);
            action = nullptr;
            a(*this);
        }
    }
};

}  // namespace

TEST_F(LifecycleTest, FirstFramesRunAwakeEnableStartThenUpdates) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>("A");
    EXPECT_THAT(EventsOf("A"), ElementsAre("Awake", "OnEnable"));

    engine.Frame(kFrame);  // 1/60 s: not yet one physics step
    EXPECT_THAT(EventsOf("A"), ElementsAre("Awake", "OnEnable", "Start", "Update", "LateUpdate"));

    Events().clear();
    engine.Frame(kFrame);  // 2/60 s: the first physics step
    EXPECT_THAT(EventsOf("A"), ElementsAre("FixedUpdate", "Update", "LateUpdate"));
}

TEST_F(LifecycleTest, StartRunsBeforeTheFirstPhysicsStep) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>("A");
    Events().clear();
    engine.Frame(0.05f);  // two physics steps in this frame
    // Start comes once and ahead of both steps, so FixedUpdate can rely on what Start set up.
    EXPECT_THAT(EventsOf("A"), ElementsAre("Start", "FixedUpdate", "FixedUpdate", "Update", "LateUpdate"));
}

TEST_F(LifecycleTest, AllUpdatesRunBeforeAnyLateUpdate) {
    GameObject::Create("A")->AddComponent<Recorder>("A");
    GameObject::Create("B")->AddComponent<Recorder>("B");
    engine.Frame(kFrame);
    // Dropping the first frame's events leaves out Awake, OnEnable and Start, so the list below
    // shows one ordinary frame. It has a physics step because the two frames add up to 2/60 s.
    Events().clear();
    engine.Frame(kFrame);
    EXPECT_THAT(Events(), ElementsAre("A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate",
                                      "B.LateUpdate"));
}

TEST_F(LifecycleTest, ParentSetActiveDisablesAndEnablesTheSubtreeWithoutNewAwake) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->transform()->SetParent(parent->transform());
    parent->AddComponent<Recorder>("P");
    child->AddComponent<Recorder>("C");
    engine.Frame(kFrame);
    Events().clear();

    parent->SetActive(false);
    EXPECT_THAT(Events(), ElementsAre("P.OnDisable", "C.OnDisable"));
    // activeSelf is the child's own flag, which the parent's change leaves alone;
    // activeInHierarchy also depends on the ancestors. That kept flag lets the child come back
    // when the parent does.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    engine.Frame(kFrame);
    EXPECT_THAT(Events(), ElementsAre("P.OnDisable", "C.OnDisable"));  // no hooks while inactive

    Events().clear();
    parent->SetActive(true);
    EXPECT_THAT(Events(), ElementsAre("P.OnEnable", "C.OnEnable"));
    engine.Frame(kFrame);
    EXPECT_THAT(EventsOf("C"), ElementsAre("OnEnable", "FixedUpdate", "Update", "LateUpdate"));  // no second Awake or Start
}

TEST_F(LifecycleTest, ComponentOfAnInactiveObjectWakesWhenItIsActivated) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    // Adding to an inactive object holds back even Awake, and the three frames that follow do not
    // trigger it.
    go->AddComponent<Recorder>("A");
    engine.RunFrames(3);
    EXPECT_THAT(Events(), IsEmpty());
    go->SetActive(true);
    engine.Frame(kFrame);
    EXPECT_THAT(EventsOf("A"), ElementsAre("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"));
}

TEST_F(LifecycleTest, DisabledComponentStartsOnlyOnceEnabled) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>("A");
    // Awake and OnEnable already ran inside AddComponent, so disabling now adds OnDisable to the
    // list. Start is still owed and waits through the three frames until the component is enabled
    // again.
    r->SetEnabled(false);
    engine.RunFrames(3);
    EXPECT_THAT(EventsOf("A"), ElementsAre("Awake", "OnEnable", "OnDisable"));
    Events().clear();
    r->SetEnabled(true);
    engine.Frame(kFrame);
    EXPECT_THAT(EventsOf("A"), ElementsAre("OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject* go = GameObject::Create("A");
    auto* doer = go->AddComponent<Doer>();
    doer->action = [](Doer& d) { d.gameObject()->AddComponent<Recorder>("New"); };
    engine.Frame(kFrame);
    // AddComponent wakes the new component on the spot, but the running frame gives it no Start,
    // Update or LateUpdate; those begin with the next frame.
    EXPECT_THAT(EventsOf("New"), ElementsAre("Awake", "OnEnable"));
    engine.Frame(kFrame);
    EXPECT_THAT(EventsOf("New"), ElementsAre("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameWithDisableThenDestroy) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->transform()->SetParent(parent->transform());
    parent->AddComponent<Recorder>("P");
    child->AddComponent<Recorder>("C");
    GameObject* killer = GameObject::Create("K");
    // Handles turn false once their object is gone, so they can still be tested after the destroy,
    // when the raw pointers must not be followed.
    Handle<GameObject> hp(parent), hc(child);
    bool aliveInFrame = false;
    engine.Frame(kFrame);
    Events().clear();

    // Capturing locals by reference works because the action runs inside the Frame call below,
    // while they are still in scope.
    killer->AddComponent<Doer>()->action = [&](Doer&) {
        Destroy(parent);
        aliveInFrame = static_cast<bool>(hp) && static_cast<bool>(hc);
    };
    engine.Frame(kFrame);  // the Doer was added between frames: it starts and acts this frame
    EXPECT_TRUE(aliveInFrame);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    // Everything of the tree is disabled before anything of it is destroyed.
    const std::vector<std::string> tail(Events().end() - 4, Events().end());
    // Only the last four events are compared, since P and C still get their ordinary hooks earlier
    // in this frame.
    EXPECT_THAT(tail, ElementsAre("P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"));
    EXPECT_EQ(GameObject::Find("P"), nullptr);
    EXPECT_EQ(GameObject::Find("C"), nullptr);

    Events().clear();
    engine.Frame(kFrame);
    // The killer object and its Doer are still there, but a Doer records no events.
    EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>("A");
    Handle<Recorder> hr(r);
    engine.Frame(kFrame);
    Events().clear();
    Destroy(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);  // gone from queries at once
    engine.Frame(kFrame);
    EXPECT_THAT(EventsOf("A"), ElementsAre("OnDisable", "OnDestroy"));
    EXPECT_FALSE(hr);
    EXPECT_TRUE(go->IsAlive());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject* go = GameObject::Create("A");
    Handle<GameObject> h(go);
    Destroy(go, 0.5f);
    // 29 frames make 0.483 s and 31 make 0.517 s. The checks stay clear of frame 30, which lands
    // on 0.5 s, where float rounding could decide the outcome.
    engine.RunFrames(29);  // 0.483 s
    EXPECT_TRUE(h);
    engine.RunFrames(2);
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, ObjectNeverActiveGetsNoOnDestroy) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    go->AddComponent<Recorder>("A");
    Destroy(go);
    engine.Frame(kFrame);
    // Awake never ran here, so the teardown hooks are left out too: OnDestroy is paired with an
    // earlier Awake.
    EXPECT_THAT(Events(), IsEmpty());
}

// ---- Awake batches: what a scene or template load opens around the objects it builds ----

TEST_F(LifecycleTest, NestedBatchesWakeEverythingInCreationOrderWhenTheOutermostCloses) {
    {
        // A batch lasts for its C++ scope, so the braces in these tests decide when it closes.
        // While one is open, AddComponent holds back Awake and OnEnable.
        Engine::AwakeBatch outer;
        GameObject::Create("A")->AddComponent<Recorder>("A");
        {
            Engine::AwakeBatch inner;
            GameObject::Create("B")->AddComponent<Recorder>("B");
        }
        EXPECT_THAT(Events(), IsEmpty()) << "an inner batch leaves its components to the outer one";
        GameObject::Create("C")->AddComponent<Recorder>("C");
    }
    // On closing, each component gets Awake and OnEnable together before the next one wakes; it is
    // not a pass of Awake followed by a pass of OnEnable.
    EXPECT_THAT(Events(), ElementsAre("A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable"));
}

TEST_F(LifecycleTest, AComponentDestroyedWhileItsBatchIsOpenIsNeverWoken) {
    GameObject* old = GameObject::Create("Old");
    // No batch is open yet, so this one wakes at once and is later owed OnDisable and OnDestroy.
    old->AddComponent<Recorder>("Old");
    Events().clear();
    {
        Engine::AwakeBatch outer;
        GameObject::Create("A")->AddComponent<Recorder>("A");
        GameObject* gone = nullptr;
        {
            Engine::AwakeBatch inner;
            gone = GameObject::Create("Gone");
            gone->AddComponent<Recorder>("Gone");
            GameObject::Create("B")->AddComponent<Recorder>("B");
        }
        // By now the inner batch has handed this component to the outer one. It must leave that
        // list here, or closing the outer batch would wake a destroyed component.
        DestroyImmediate(gone);
        DestroyImmediate(old);  // made before the batch: its teardown leaves the batch as it is
    }
    // Old's teardown comes first because DestroyImmediate runs its hooks at once, while A and B
    // wait for the outer scope to end.
    EXPECT_THAT(Events(), ElementsAre("Old.OnDisable", "Old.OnDestroy", "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"));
}

TEST_F(LifecycleTest, ADiscardedBatchDropsOnlyItsOwnComponents) {
    GameObject* dropped = nullptr;
    {
        Engine::AwakeBatch outer;
        GameObject::Create("A")->AddComponent<Recorder>("A");
        {
            Engine::AwakeBatch inner;
            dropped = GameObject::Create("Dropped");
            dropped->AddComponent<Recorder>("Dropped");
            // The discard has to happen while the inner batch is still open, since it applies to
            // the innermost one. A, queued in the outer batch, still wakes, and so does C, added
            // afterwards. The dropped object itself stays until it is destroyed below.
            engine.DiscardBatch();
        }
        GameObject::Create("C")->AddComponent<Recorder>("C");
    }
    EXPECT_THAT(Events(), ElementsAre("A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable"));
    // Dropped and never woken: its teardown runs no hook, and a later batch does not meet it.
    DestroyImmediate(dropped);
    {
        Engine::AwakeBatch again;
        GameObject::Create("D")->AddComponent<Recorder>("D");
    }
    EXPECT_THAT(Events(), ElementsAre("A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable", "D.Awake", "D.OnEnable"));
}

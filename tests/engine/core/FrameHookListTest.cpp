// The frame hooks visit only components that run them (started, enabled, on an active object,
// with the hook), in the order the components were added, while hooks switch others on and off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/CoreTestSupport.h"

using namespace engine;
using coretest::Events;
using coretest::EventsOf;
using coretest::Recorder;
using ::testing::ElementsAre;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Only an Update hook; records it.
class UpdateOnly : public Component {
public:
    explicit UpdateOnly(std::string l) : label(std::move(l)) {}
    std::string label;
    void Update() override { Events().push_back(label + ".Update"); }
};

// Records its Update and runs `action` in every one of them while it is set.
class Actor : public Component {
public:
    explicit Actor(std::string l) : label(std::move(l)) {}
    std::string label;
    std::function<void()> action;
    void Update() override {
        Events().push_back(label + ".Update");
        if (action) action();
    }
};

// Nothing but the empty defaults.
class Silent : public Component {};

class FrameHookListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Events().clear();
        SceneManager::CreateScene("Test");
    }
    std::vector<std::string> UpdatesThisFrame() {
        Events().clear();
        engine.Frame(kFrame);
        std::vector<std::string> out;
        for (const std::string& e : Events()) {
            if (e.size() > 7 && e.compare(e.size() - 7, 7, ".Update") == 0) out.push_back(e);
        }
        return out;
    }
    Engine engine;
};

}  // namespace

TEST_F(FrameHookListTest, ListsHoldOnlyActiveComponentsThatHaveTheHook) {
    for (int i = 0; i < 50; ++i) {
        GameObject* spare = GameObject::Create("Spare");
        spare->AddComponent<Recorder>("Spare");
        spare->SetActive(false);
    }
    for (int i = 0; i < 5; ++i) GameObject::Create("Quiet")->AddComponent<Silent>();
    GameObject::Create("U")->AddComponent<UpdateOnly>("U");
    GameObject::Create("R")->AddComponent<Recorder>("R");
    engine.RunFrames(3);

    // The transforms and the silent components found their hooks empty on the first frame.
    EXPECT_EQ(engine.FrameHookListSize(Engine::kUpdateHook), 2u);
    EXPECT_EQ(engine.FrameHookListSize(Engine::kFixedUpdateHook), 1u);
    EXPECT_EQ(engine.FrameHookListSize(Engine::kLateUpdateHook), 1u);
    // The spares were woken and put away, never started or updated.
    for (const std::string& e : EventsOf("Spare")) EXPECT_THAT(e, ::testing::AnyOf("Awake", "OnEnable", "OnDisable"));
}

TEST_F(FrameHookListTest, ActivatingAndDeactivatingMovesComponentsInAndOutInTheirOrder) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<UpdateOnly>("A");
    GameObject* b = GameObject::Create("B");
    b->AddComponent<UpdateOnly>("B");
    GameObject* c = GameObject::Create("C");
    c->AddComponent<UpdateOnly>("C");
    engine.Frame(kFrame);

    b->SetActive(false);
    EXPECT_THAT(UpdatesThisFrame(), ElementsAre("A.Update", "C.Update"));
    EXPECT_EQ(engine.FrameHookListSize(Engine::kUpdateHook), 2u);
    b->SetActive(true);
    // Back at its place by when it was added, not at the end.
    EXPECT_THAT(UpdatesThisFrame(), ElementsAre("A.Update", "B.Update", "C.Update"));

    a->GetComponent<UpdateOnly>()->SetEnabled(false);
    EXPECT_THAT(UpdatesThisFrame(), ElementsAre("B.Update", "C.Update"));
    a->GetComponent<UpdateOnly>()->SetEnabled(true);
    EXPECT_THAT(UpdatesThisFrame(), ElementsAre("A.Update", "B.Update", "C.Update"));
}

// A hook switches another component during the loop: a later one follows the switch in the same
// loop, an earlier one from the next frame on, and nothing runs twice in one loop.
struct SwitchCase {
    const char* name;
    int actor;      // 0..2: which of A, B, C acts
    int target;     // which one it switches
    bool enable;    // switch on (target starts disabled) or off
    bool viaObject; // SetActive on the object instead of SetEnabled on the component
    std::vector<std::string> first, second;
};

class FrameHookSwitchTest : public FrameHookListTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FrameHookSwitchTest, SwitchDuringTheLoop) {
    const SwitchCase& k = GetParam();
    const char* labels[] = {"A", "B", "C"};
    Actor* actors[3];
    for (int i = 0; i < 3; ++i) actors[i] = GameObject::Create(labels[i])->AddComponent<Actor>(labels[i]);
    engine.Frame(kFrame);  // all started
    auto setTarget = [&](bool on) {
        if (k.viaObject) {
            actors[k.target]->gameObject()->SetActive(on);
        } else {
            actors[k.target]->SetEnabled(on);
        }
    };
    if (k.enable) setTarget(false);
    bool done = false;
    actors[k.actor]->action = [&] {
        if (done) return;
        done = true;
        setTarget(k.enable);
    };
    EXPECT_EQ(UpdatesThisFrame(), k.first);
    EXPECT_EQ(UpdatesThisFrame(), k.second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameHookSwitchTest,
    ::testing::Values(
        SwitchCase{"EarlierDisablesLater", 0, 2, false, false, {"A.Update", "B.Update"}, {"A.Update", "B.Update"}},
        SwitchCase{"LaterDisablesEarlier", 2, 0, false, false, {"A.Update", "B.Update", "C.Update"}, {"B.Update", "C.Update"}},
        SwitchCase{"EarlierEnablesLater", 0, 2, true, false, {"A.Update", "B.Update", "C.Update"},
                   {"A.Update", "B.Update", "C.Update"}},
        SwitchCase{"LaterEnablesEarlier", 2, 0, true, false, {"B.Update", "C.Update"}, {"A.Update", "B.Update", "C.Update"}},
        SwitchCase{"EarlierDeactivatesLaterObject", 0, 1, false, true, {"A.Update", "C.Update"}, {"A.Update", "C.Update"}},
        SwitchCase{"MiddleReactivatesEarlierObject", 1, 0, true, true, {"B.Update", "C.Update"},
                   {"A.Update", "B.Update", "C.Update"}},
        SwitchCase{"DisablesItself", 1, 1, false, false, {"A.Update", "B.Update", "C.Update"}, {"A.Update", "C.Update"}}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(FrameHookListTest, OffAndOnAgainInOneLoopRunsOnce) {
    Actor* a = GameObject::Create("A")->AddComponent<Actor>("A");
    Actor* b = GameObject::Create("B")->AddComponent<Actor>("B");
    Actor* c = GameObject::Create("C")->AddComponent<Actor>("C");
    engine.Frame(kFrame);
    // B takes C out and puts it back, then A out and back: C runs once, A not again this loop.
    bool done = false;
    b->action = [&] {
        if (done) return;
        done = true;
        c->gameObject()->SetActive(false);
        c->gameObject()->SetActive(true);
        a->SetEnabled(false);
        a->SetEnabled(true);
    };
    EXPECT_THAT(UpdatesThisFrame(), ElementsAre("A.Update", "B.Update", "C.Update"));
    EXPECT_THAT(UpdatesThisFrame(), ElementsAre("A.Update", "B.Update", "C.Update"));
    EXPECT_EQ(engine.FrameHookListSize(Engine::kUpdateHook), 3u);
}

TEST_F(FrameHookListTest, DestroyAndAddDuringTheLoop) {
    Actor* a = GameObject::Create("A")->AddComponent<Actor>("A");
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Actor>("B");
    GameObject* c = GameObject::Create("C");
    c->AddComponent<Actor>("C");
    engine.Frame(kFrame);
    bool done = false;
    a->action = [&] {
        if (done) return;
        done = true;
        DestroyImmediate(b);                                // gone at once, never visited again
        Destroy(c);                                         // still runs this frame, gone at its end
        GameObject::Create("D")->AddComponent<Actor>("D");  // starts next frame
    };
    EXPECT_THAT(UpdatesThisFrame(), ElementsAre("A.Update", "C.Update"));
    EXPECT_THAT(UpdatesThisFrame(), ElementsAre("A.Update", "D.Update"));
    EXPECT_EQ(engine.FrameHookListSize(Engine::kUpdateHook), 2u);
}

TEST_F(FrameHookListTest, PooledObjectsCycledEveryFrameKeepTheListExact) {
    // Like a pool at its cap: every frame one object goes back and another comes out.
    std::vector<GameObject*> objects;
    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("P" + std::to_string(i));
        go->AddComponent<Recorder>("P" + std::to_string(i));
        go->SetActive(i < 10);
        objects.push_back(go);
    }
    // Frames of one physics step each, so every list has met every component it holds.
    constexpr float kStepFrame = 0.02f;
    engine.Frame(kStepFrame);
    for (int f = 0; f < 30; ++f) {
        objects[static_cast<std::size_t>(f % 20)]->SetActive(false);
        objects[static_cast<std::size_t>((f + 10) % 20)]->SetActive(true);
        engine.Frame(kStepFrame);
        std::size_t active = 0;
        for (GameObject* go : objects) active += go->activeInHierarchy();
        EXPECT_EQ(engine.FrameHookListSize(Engine::kUpdateHook), active);
        EXPECT_EQ(engine.FrameHookListSize(Engine::kFixedUpdateHook), active);
        EXPECT_EQ(engine.FrameHookListSize(Engine::kLateUpdateHook), active);
    }
    // Every live recorder ran exactly once in the last frame, in creation order.
    Events().clear();
    engine.Frame(kFrame);
    std::vector<std::string> expected;
    for (GameObject* go : objects) {
        if (go->activeInHierarchy()) expected.push_back(go->name + ".Update");
    }
    std::vector<std::string> updates;
    for (const std::string& e : Events()) {
        if (e.find(".Update") != std::string::npos) updates.push_back(e);
    }
    EXPECT_EQ(updates, expected);
}

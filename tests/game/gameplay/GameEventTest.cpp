/*
 * Checks whom an event calls when it is raised, in which order and how often. Each listener made
 * by the fixture registers itself with the shared event when its object becomes active and writes
 * its name into one list when it runs. Comparing that list therefore shows order, repeats and left
 * out listeners at once.
 */
#include "game/gameplay/shared/GameEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/gameplay/shared/GameEventListener.h"

using CustomEvent::GameEvent;
using CustomEvent::GameEventListener;

namespace {

class GameEventTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SceneManager::CreateScene("Test"); }

    // An enabled listener of `event` that appends `name` to `calls` when it runs.
    GameEventListener* MakeListener(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        // The listener registers when it is enabled, so its event must be set before the object
        // becomes active.
        go->SetActive(false);
        auto* l = go->AddComponent<GameEventListener>();
        l->gameEvent = event;
        l->response.AddListener([this, name] { calls.push_back(name); });
        go->SetActive(true);
        return l;
    }

    engine::Engine engine;
    std::shared_ptr<GameEvent> event = std::make_shared<GameEvent>();
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(GameEventTest, RaiseCallsListenersInRegistrationOrderAndNothingWithoutListeners) {
    event->Raise();
    EXPECT_TRUE(calls.empty());
    MakeListener("a");
    MakeListener("b");
    event->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(GameEventTest, RegisteringTwiceKeepsOneEntryAndUnknownUnregisterChangesNothing) {
    auto* a = MakeListener("a");
    // The listener is already registered from its activation, so this is the second time.
    event->RegisterListener(a);
    EXPECT_EQ(event->ListenerCount(), 1);
    auto* stranger = engine::GameObject::Create("x")->AddComponent<GameEventListener>();
    event->UnregisterListener(stranger);
    EXPECT_EQ(event->ListenerCount(), 1);
    event->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(GameEventTest, DisabledListenerIsNotCalled) {
    auto* a = MakeListener("a");
    MakeListener("b");
    a->SetEnabled(false);
    event->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    // Enabling registers the listener anew at the end of the list, which is why a now runs after
    // b.
    a->SetEnabled(true);
    calls.clear();
    event->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(GameEventTest, ResponseThatChangesTheListDuringARaiseCallsEveryOtherListenerOnce) {
    auto* a = MakeListener("a");
    auto* b = MakeListener("b");
    auto* c = MakeListener("c");
    // a disables b and adds a new listener; c must still run once, b not at all, d not in this raise.
    a->response.AddListener([&] {
        b->SetEnabled(false);
        MakeListener("d");
    });
    // After a has run, the live list is a, c, d. Walking it directly would also run d, and walking
    // a plain copy of the old list would still run b, so the raise has to avoid both.
    event->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    (void)c;
}

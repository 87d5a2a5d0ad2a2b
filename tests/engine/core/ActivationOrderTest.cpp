/*
 * Checks that a parent switched on from inactive finds the components of its children already in
 * its own Awake, so activation must reach the whole branch before Awake runs.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {
struct Marker : Component {};
struct CountsChildrenOnAwake : Component {
    // -1 tells an Awake that did not run from one that saw no children.
    int seenOnAwake = -1;
    void Awake() override { seenOnAwake = static_cast<int>(gameObject()->GetComponentsInChildren<Marker>().size()); }
};
}  // namespace

TEST(ActivationOrder, AParentWakingUpSeesItsActiveChildren) {
    Engine e;
    SceneManager::CreateScene("t");
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        GameObject* child = GameObject::Create("child");
        child->transform()->SetParent(parent->transform());
        child->AddComponent<Marker>();
    }
    auto* counter = parent->AddComponent<CountsChildrenOnAwake>();
    parent->SetActive(true);
    EXPECT_EQ(counter->seenOnAwake, 3);
}

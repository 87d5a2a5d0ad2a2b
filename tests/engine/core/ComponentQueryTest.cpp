// Finding components on an object, its children and its parents.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// The text names the instance, so a test can tell which marker a search returned and in what
// order.
class Marker : public Component {
public:
    explicit Marker(std::string t = "") : tagText(std::move(t)) {}
    std::string tagText;
};
// Has to turn up in a search for Marker, while a plain Marker must not turn up in a search for
// this type.
class SpecialMarker : public Marker {
public:
    explicit SpecialMarker(std::string t = "") : Marker(std::move(t)) {}
};
class Other : public Component {};
// A final type whose Component part does not sit at the start of the object: a lookup of it
// compares the dynamic type and must still hand back the right address.
struct Counted {
    virtual ~Counted() = default;
    // Read through a pointer that was not adjusted to the start of the object, this would hardly
    // come out as 7, so the tests check the value as well as the address.
    int count = 7;
};
// Counted comes first among the bases, which puts the Component part further into the object. The
// two addresses differ, and a cast that merely reuses the Component pointer would be wrong.
class FinalMarker final : public Counted, public Marker {
public:
    explicit FinalMarker(std::string t = "") : Marker(std::move(t)) {}
};
// An interface a component may also implement: found by a cross cast, not a downcast.
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
// Listener is not derived from Component, so the way from a Component pointer to it leads through
// the whole object to a sibling base.
class ListeningMarker : public Marker, public Listener {
public:
    explicit ListeningMarker(std::string t = "") : Marker(std::move(t)) {}
};

// Root(Other) -> Mid(Marker "mid") -> { Leaf(SpecialMarker "leaf"), Off [inactive](Marker "off") }
class ComponentQueryTest : public ::testing::Test {
protected:
    // Leaf is attached to Mid before Off, and the expected lists follow that order. Off is made
    // inactive last, when its marker is already in place.
    void SetUp() override {
        SceneManager::CreateScene("Test");
        root = GameObject::Create("Root");
        mid = GameObject::Create("Mid");
        leaf = GameObject::Create("Leaf");
        off = GameObject::Create("Off");
        mid->transform()->SetParent(root->transform());
        leaf->transform()->SetParent(mid->transform());
        off->transform()->SetParent(mid->transform());
        root->AddComponent<Other>();
        mid->AddComponent<Marker>("mid");
        leaf->AddComponent<SpecialMarker>("leaf");
        off->AddComponent<Marker>("off");
        off->SetActive(false);
    }
    // Turns a null result into "none", so that a search that finds nothing can stand in a table of
    // expected names.
    static std::string TagOf(const Marker* m) { return m ? m->tagText : "none"; }
    static std::vector<std::string> Tags(const std::vector<Marker*>& ms) {
        std::vector<std::string> out;
        for (auto* m : ms) out.push_back(m->tagText);
        return out;
    }
    // A member, so it exists before SetUp creates the scene and its objects.
    Engine engine;
    GameObject *root = nullptr, *mid = nullptr, *leaf = nullptr, *off = nullptr;
};

}  // namespace

TEST_F(ComponentQueryTest, GetComponentMatchesDerivedTypes) {
    EXPECT_EQ(TagOf(leaf->GetComponent<Marker>()), "leaf");
    EXPECT_NE(leaf->GetComponent<SpecialMarker>(), nullptr);
    EXPECT_EQ(mid->GetComponent<SpecialMarker>(), nullptr);
    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
    // The transform was not added by the fixture, yet it is found like another component.
    EXPECT_EQ(root->GetComponent<Transform>(), root->transform());
}

TEST_F(ComponentQueryTest, AFinalTypeIsFoundExactlyAsACastFindsIt) {
    GameObject* both = GameObject::Create("Both");
    // The plain marker comes first, so a search for the final type has to pass over a component of
    // a different type before it finds its own.
    both->AddComponent<Marker>("plain");
    auto* fin = both->AddComponent<FinalMarker>("final");
    EXPECT_EQ(both->GetComponent<FinalMarker>(), fin);
    EXPECT_EQ(both->GetComponent<FinalMarker>()->count, 7);
    EXPECT_EQ(TagOf(both->GetComponent<FinalMarker>()), "final");
    EXPECT_THAT(Tags(both->GetComponents<Marker>()), ElementsAre("plain", "final"));
    ASSERT_EQ(both->GetComponents<FinalMarker>().size(), 1u);
    EXPECT_EQ(leaf->GetComponent<FinalMarker>(), nullptr) << "another type derived from the same base";
    EXPECT_EQ(root->GetComponent<FinalMarker>(), nullptr);
    // The object's components include some that match and some that don't, so the casts are
    // compared with dynamic_cast for both outcomes.
    for (const auto& c : both->components()) {
        EXPECT_EQ(ObjectCast<FinalMarker>(c.get()), dynamic_cast<FinalMarker*>(c.get()));
        EXPECT_EQ(ObjectCast<const Marker>(static_cast<const Component*>(c.get())), dynamic_cast<const Marker*>(c.get()));
    }
    // A null pointer gives null back. The cast on nullptr is there to give the template a type to
    // work from.
    EXPECT_EQ(ObjectCast<FinalMarker>(static_cast<Component*>(nullptr)), nullptr);
}

TEST_F(ComponentQueryTest, GetComponentInChildren) {
    const struct {
        GameObject* from;
        bool includeInactive;
        const char* expected;
    } cases[] = {
        {root, false, "mid"},   // depth first: the nearest level first along the first branch
        {mid, false, "mid"},    // the object itself counts
        {leaf, false, "leaf"},
        {off, false, "none"},   // an inactive object finds nothing unless asked to
        {off, true, "off"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TagOf(c.from->GetComponentInChildren<Marker>(c.includeInactive)), c.expected)
            << c.from->name << " includeInactive=" << c.includeInactive;
    }
    EXPECT_EQ(TagOf(root->GetComponentInChildren<SpecialMarker>()), "leaf");
    EXPECT_THAT(Tags(root->GetComponentsInChildren<Marker>()), ElementsAre("mid", "leaf"));
    // Asking for inactive objects adds "off" in its place among the siblings and leaves the others
    // in order.
    EXPECT_THAT(Tags(root->GetComponentsInChildren<Marker>(true)), ElementsAre("mid", "leaf", "off"));
}

TEST_F(ComponentQueryTest, GetComponentInParent) {
    EXPECT_EQ(TagOf(leaf->GetComponentInParent<Marker>()), "leaf");  // itself first
    // Off is inactive and still finds its own marker here, unlike in the search through children,
    // which gave "none" without the flag.
    EXPECT_EQ(TagOf(off->GetComponentInParent<Marker>()), "off");
    EXPECT_NE(leaf->GetComponentInParent<Other>(), nullptr);
    // The search passes over Mid, which has a Marker but no Other, and goes on up to Root.
    EXPECT_EQ(leaf->GetComponentInParent<Other>()->gameObject(), root);
    EXPECT_EQ(root->GetComponentInParent<Marker>(), nullptr);
    // Through a component.
    auto* special = leaf->GetComponent<SpecialMarker>();
    // Asked through a component, the search starts at that component's object and gives the same
    // answer.
    EXPECT_EQ(special->GetComponentInParent<Other>(), root->GetComponent<Other>());
    EXPECT_EQ(special->GetComponent<Marker>(), special);
}

TEST_F(ComponentQueryTest, ComponentsBeingDestroyedAreNotFound) {
    // No frame runs after this, so the component has to drop out of searches as soon as Destroy is
    // called.
    Destroy(leaf->GetComponent<SpecialMarker>());
    EXPECT_EQ(leaf->GetComponent<Marker>(), nullptr);
    EXPECT_THAT(Tags(root->GetComponentsInChildren<Marker>()), ElementsAre("mid"));
}

// Answers are kept per component and per object: asking again, and asking after the object's
// components changed, must give what a plain cast gives.
TEST_F(ComponentQueryTest, KeptAnswersFollowComponentsAddedAndRemoved) {
    GameObject* go = GameObject::Create("Changing");
    // Compares ComponentCast with dynamic_cast on the components the object has at that moment,
    // for base, derived, final, interface, const and transform targets. It is called after each
    // change, so an answer kept from before the change would show up as a mismatch with the step's
    // name.
    auto castsAgree = [&](const char* step) {
        for (int pass = 0; pass < 2; ++pass) {  // the second pass reads the kept answers
            for (const auto& c : go->components()) {
                Component* p = c.get();
                EXPECT_EQ(ComponentCast<Marker>(p), dynamic_cast<Marker*>(p)) << step;
                EXPECT_EQ(ComponentCast<SpecialMarker>(p), dynamic_cast<SpecialMarker*>(p)) << step;
                EXPECT_EQ(ComponentCast<FinalMarker>(p), dynamic_cast<FinalMarker*>(p)) << step;
                EXPECT_EQ(ComponentCast<Listener>(p), dynamic_cast<Listener*>(p)) << step;
                EXPECT_EQ(ComponentCast<const Listener>(static_cast<const Component*>(p)), dynamic_cast<const Listener*>(p))
                    << step;
                EXPECT_EQ(ComponentCast<Transform>(p), dynamic_cast<Transform*>(p)) << step;
            }
        }
    };
    // Asked while it has none: the "no" is kept until a component comes.
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(go->GetComponent<Listener>(), nullptr);
    // Asked after the searches above have found nothing. The answer has to turn to true as soon as
    // a matching component is added, or a search that relies on it would miss the new one.
    EXPECT_FALSE(go->MayHaveComponent<Marker>());
    castsAgree("transform only");

    auto* listening = go->AddComponent<ListeningMarker>("listening");
    EXPECT_TRUE(go->MayHaveComponent<Marker>());
    EXPECT_EQ(go->GetComponent<Marker>(), listening);
    // The static_cast moves the pointer to the Listener part, which is the address the search has
    // to return.
    EXPECT_EQ(go->GetComponent<Listener>(), static_cast<Listener*>(listening));
    // A yes for Marker must not count as a yes for a type derived from it, although both questions
    // go to the same object.
    EXPECT_EQ(go->GetComponent<SpecialMarker>(), nullptr);
    castsAgree("one listening marker");

    go->AddComponent<SpecialMarker>("special");
    auto* fin = go->AddComponent<FinalMarker>("final");
    // The three types match Marker in different ways, and the list keeps the order in which they
    // were added.
    EXPECT_THAT(Tags(go->GetComponents<Marker>()), ElementsAre("listening", "special", "final"));
    EXPECT_EQ(TagOf(go->GetComponent<SpecialMarker>()), "special");
    EXPECT_EQ(go->GetComponent<FinalMarker>(), fin);
    EXPECT_EQ(go->GetComponent<FinalMarker>()->count, 7);
    castsAgree("three markers");

    Destroy(listening);
    EXPECT_EQ(go->GetComponent<Listener>(), nullptr) << "being destroyed";
    // Destroy hides the component at once, and this frame completes the removal. The same search
    // is made before and after it, since the kept answers have to be right in both states.
    engine.Frame(1.0f / 60.0f);
    EXPECT_THAT(Tags(go->GetComponents<Marker>()), ElementsAre("special", "final"));
    EXPECT_EQ(go->GetComponent<Listener>(), nullptr);
    castsAgree("the listener removed");

    // The "no" for Listener has been kept since the removal, so adding one again has to clear it.
    // The new marker goes to the end of the list and does not take the old one's place.
    auto* again = go->AddComponent<ListeningMarker>("again");
    EXPECT_EQ(go->GetComponent<Listener>(), static_cast<Listener*>(again));
    EXPECT_THAT(Tags(go->GetComponents<Marker>()), ElementsAre("special", "final", "again"));
    int seen = 0;
    // The right listener counts 1 and a different one 100, so a total of 1 means one visit to the
    // right one. A second visit would give 2, and a listener left over from before at least 100.
    go->ForEachComponent<Listener>([&](Listener* l) { seen += l == again ? 1 : 100; });
    EXPECT_EQ(seen, 1);
    castsAgree("a listener added again");
}

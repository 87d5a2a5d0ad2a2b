/*
 * Checks the searches, layer changes and opacity helpers that work on a tree of game objects. The
 * fixture builds one small tree with repeated names and a switched-off branch, and the tests
 * compare results as full paths, since names alone would not tell the objects apart. The searches
 * walk depth first, parent before children and siblings in creation order, so the order in SetUp
 * decides the expected results. Null and out-of-range input is tested too, partly through the
 * errors that a LogCapture records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "game/framework/util/CanvasGroupExtensions.h"
#include "game/framework/util/ComponentExtensions.h"
#include "game/framework/util/HierarchySearch.h"

using Moravel::Util::CanvasGroupExtensions;
using Moravel::Util::ComponentExtensions;
using Moravel::Util::HierarchySearch;

namespace {

// An empty component that is put on two of the three Target objects, so a component search can
// show which object it settled on.
class Marker : public engine::Component {};

// Climbs from the object to its root and puts each parent's name in front, so the Target below A
// becomes Root/A/Target. Null becomes "(none)", which lets failed searches share the table of
// expected texts.
std::string PathOf(const engine::Transform* t) {
    if (!t) return "(none)";
    std::string path = t->gameObject()->name;
    for (const engine::Transform* p = t->parent(); p; p = p->parent()) path = p->gameObject()->name + "/" + path;
    return path;
}

std::vector<std::string> Paths(const std::vector<engine::Transform*>& ts) {
    std::vector<std::string> out;
    for (const auto* t : ts) out.push_back(PathOf(t));
    return out;
}

// Root
// ├─ A
// │  ├─ Target            (Marker)
// │  └─ B                 (switched off)
// │     ├─ Target
// │     ├─ Item_x
// │     └─ Deep
// ├─ Item_y
// ├─ Target               (Marker)
// ├─ Item_x
// └─ ab_Item_ab_Item_z
class HierarchyTest : public ::testing::Test {
protected:
    // Siblings are created in the order of the drawing above, and the walk-order tests rely on it.
    // B is switched off last, when its children are already in place.
    void SetUp() override {
        engine::SceneManager::CreateScene("Test");
        root = Make("Root", nullptr);
        a = Make("A", root);
        aTarget = Make("Target", a);
        aTarget->AddComponent<Marker>();
        b = Make("B", a);
        bTarget = Make("Target", b);
        Make("Item_x", b);
        deep = Make("Deep", b);
        Make("Item_y", root);
        rootTarget = Make("Target", root);
        rootTarget->AddComponent<Marker>();
        Make("Item_x", root);
        Make("ab_Item_ab_Item_z", root);
        b->SetActive(false);
    }

    // A null parent leaves the new object at the top of the hierarchy, as for Root.
    engine::GameObject* Make(const std::string& name, engine::GameObject* parent) {
        auto* go = engine::GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }

    // Built before SetUp runs, because SetUp creates objects in it. The pointers below only refer
    // to those objects; the fixture does not delete them.
    engine::Engine engine;
    engine::GameObject* root = nullptr;
    engine::GameObject* a = nullptr;
    engine::GameObject* aTarget = nullptr;
    engine::GameObject* b = nullptr;
    engine::GameObject* bTarget = nullptr;
    engine::GameObject* deep = nullptr;
    engine::GameObject* rootTarget = nullptr;
};

}  // namespace

TEST_F(HierarchyTest, FirstByNameIsDepthFirstFromTheStartItself) {
    struct Case {
        const char* start;  // path under Root ("" = Root)
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"", "Root", "Root"},                // the start itself
        {"", "Target", "Root/A/Target"},     // A's subtree comes before Root's later children
        {"", "Deep", "Root/A/B/Deep"},       // switched-off objects are searched too
        {"A/B", "Target", "Root/A/B/Target"},
        {"", "Targ", "(none)"},              // names match exactly
        {"", "target", "(none)"},
        {"A", "Item_y", "(none)"},           // only below the start
    };
    for (const Case& c : cases) {
        // An empty path means Root itself; Find is used only for the paths below it.
        engine::Transform* start = *c.start ? root->transform()->Find(c.start) : root->transform();
        ASSERT_NE(start, nullptr) << c.start;
        // All four entry points must agree, whether they start from a transform, an object or a
        // component.
        EXPECT_EQ(PathOf(HierarchySearch::ShearchChildWith(start, c.name)), c.expected) << c.start << " " << c.name;
        EXPECT_EQ(PathOf(HierarchySearch::GetChildWith(start->gameObject(), c.name)), c.expected);
        EXPECT_EQ(PathOf(ComponentExtensions::GetChildWith(start->gameObject(), c.name)), c.expected);
        // The cast picks the overload that takes a component.
        EXPECT_EQ(PathOf(ComponentExtensions::GetChildWith(static_cast<engine::Component*>(start), c.name)), c.expected);
    }
}

TEST_F(HierarchyTest, AbsentStartFindsNothing) {
    EXPECT_EQ(HierarchySearch::ShearchChildWith(nullptr, "Root"), nullptr);
    EXPECT_EQ(HierarchySearch::GetChildWith(nullptr, "Root"), nullptr);
    // The nulls need a type here, since a bare nullptr would fit both the object and the component
    // overload.
    EXPECT_EQ(ComponentExtensions::GetChildWith(static_cast<engine::GameObject*>(nullptr), "Root"), nullptr);
    EXPECT_EQ(ComponentExtensions::GetChildWith(static_cast<engine::Component*>(nullptr), "Root"), nullptr);
    EXPECT_TRUE(HierarchySearch::GetChildNames(nullptr, "Item_").empty());
    EXPECT_TRUE(HierarchySearch::GetChildsWithName(nullptr, "Target").empty());
}

TEST_F(HierarchyTest, FindComponentTakesTheFirstObjectOfThatName) {
    Marker* first = aTarget->GetComponent<Marker>();
    // A's subtree is walked before Root's later children, so the Target below A wins over the one
    // directly below Root.
    EXPECT_EQ(ComponentExtensions::FindComponent<Marker>(root, "Target"), first);
    EXPECT_EQ(ComponentExtensions::FindComponent<Marker>(root->transform(), "Target"), first);
    // The search includes the start object, so starting at Root's own Target finds its Marker and
    // not the one held by first.
    EXPECT_EQ(ComponentExtensions::FindComponent<Marker>(rootTarget->GetComponent<Marker>(), "Target"),
              rootTarget->GetComponent<Marker>());
    // The first "Target" below B has no Marker: none, even though a later one has.
    EXPECT_EQ(ComponentExtensions::FindComponent<Marker>(b, "Target"), nullptr);
    // An unknown name gives null, just like a found object that lacks the component.
    EXPECT_EQ(ComponentExtensions::FindComponent<Marker>(root, "Nowhere"), nullptr);
    EXPECT_EQ(ComponentExtensions::FindComponent<Marker>(static_cast<engine::GameObject*>(nullptr), "Target"), nullptr);
    EXPECT_EQ(ComponentExtensions::FindComponent<Marker>(static_cast<engine::Transform*>(nullptr), "Target"), nullptr);
}

// The part may stand anywhere in a name, and names without it are left out. Removing Item_ from
// ab_Item_ab_Item_z leaves ab_ab_z, while removing ab_ leaves Item_Item_z. Duplicates are judged
// after the removal.
TEST_F(HierarchyTest, ChildNamesAreStrippedUniqueAndInWalkOrder) {
    // Item_x under the switched-off B is met first; the second Item_x adds nothing.
    EXPECT_EQ(HierarchySearch::GetChildNames(root, "Item_"), (std::vector<std::string>{"x", "y", "ab_ab_z"}));
    // Active only: B and its subtree are skipped, so y comes before x.
    EXPECT_EQ(HierarchySearch::GetChildNames(root, "Item_", true), (std::vector<std::string>{"y", "x", "ab_ab_z"}));
    // Every occurrence of the part is removed.
    EXPECT_EQ(HierarchySearch::GetChildNames(root, "ab_"), (std::vector<std::string>{"Item_Item_z"}));
    // A switched-off start is not entered at all.
    EXPECT_TRUE(HierarchySearch::GetChildNames(b, "Item_", true).empty());
    // With the flag off, the switched-off start is searched like any other object.
    EXPECT_EQ(HierarchySearch::GetChildNames(b, "Item_", false), std::vector<std::string>{"x"});

    // Into a caller's list: names it holds already are not added again.
    std::vector<std::string> list{"y", "kept"};
    // The walk yields y, x and ab_ab_z. The y is already in the list, so only the other two are
    // appended, behind the entries that were there.
    HierarchySearch::ShearchChildNamesWith(list, root->transform(), "Item_", true);
    EXPECT_EQ(list, (std::vector<std::string>{"y", "kept", "x", "ab_ab_z"}));
}

TEST_F(HierarchyTest, ChildsWithNameCollectsEveryExactMatch) {
    // Unlike the search for a single child, this one continues after a match, so all three Targets
    // appear in walk order.
    EXPECT_EQ(Paths(HierarchySearch::GetChildsWithName(root, "Target")),
              (std::vector<std::string>{"Root/A/Target", "Root/A/B/Target", "Root/Target"}));
    // With the active-only flag the Target below the switched-off B drops out.
    EXPECT_EQ(Paths(HierarchySearch::GetChildsWithName(root, "Target", true)),
              (std::vector<std::string>{"Root/A/Target", "Root/Target"}));
    // The start object is a candidate as well.
    EXPECT_EQ(Paths(HierarchySearch::GetChildsWithName(root, "Root")), std::vector<std::string>{"Root"});
    EXPECT_TRUE(HierarchySearch::GetChildsWithName(root, "Targe").empty());

    // The list already holds an unrelated entry, which must stay in front of the new matches. The
    // walk starts at A, so Root's own Target is not among them.
    std::vector<engine::Transform*> list{deep->transform()};
    HierarchySearch::ShearchChildsWithName(list, a->transform(), "Target", false);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"Root/A/B/Deep", "Root/A/Target", "Root/A/B/Target"}));
}

TEST_F(HierarchyTest, SetLayerWithChildrenReachesTheWholeSubtree) {
    // An index of 0 or more is required before the layer is used, so that the checks below compare
    // against a real layer.
    const int ball = engine::Layers::NameToLayer("Ball");
    ASSERT_GE(ball, 0);
    HierarchySearch::SetLayerWithChildren(a, ball);
    // B is switched off, yet it and its children change too.
    for (auto* go : {a, aTarget, b, bTarget, deep}) EXPECT_EQ(go->layer, ball) << go->name;
    // Objects outside A's subtree keep layer 0: neither the parent nor a sibling is touched.
    EXPECT_EQ(root->layer, 0);
    EXPECT_EQ(rootTarget->layer, 0);

    // By name, from a component: the whole tree of its object.
    HierarchySearch::SetLayerWithChildren(root->AddComponent<Marker>(), "Multiplyer");
    const int multiplyer = engine::Layers::NameToLayer("Multiplyer");
    for (auto* go : {root, a, aTarget, b, bTarget, deep, rootTarget}) EXPECT_EQ(go->layer, multiplyer) << go->name;

    // Root's Target has no children, so it alone changes and Root keeps its layer.
    HierarchySearch::SetLayerWithChildren(static_cast<engine::Component*>(rootTarget->transform()), 5);
    EXPECT_EQ(rootTarget->layer, 5);
    EXPECT_EQ(root->layer, multiplyer);
}

TEST_F(HierarchyTest, SetLayerWithChildrenRefusesBadInputAndChangesNothing) {
    frameworktest::LogCapture log;
    // The casts choose between the object and the component overload; both must log the same
    // message for null.
    HierarchySearch::SetLayerWithChildren(static_cast<engine::GameObject*>(nullptr), 3);
    HierarchySearch::SetLayerWithChildren(static_cast<engine::Component*>(nullptr), "Ball");
    ASSERT_EQ(log.Count(engine::LogType::Error), 2);
    EXPECT_EQ(log.lines[0].text, "[SetLayerWithChildren] This object is null !");
    EXPECT_EQ(log.lines[1].text, "[SetLayerWithChildren] This object is null !");

    HierarchySearch::SetLayerWithChildren(a, "NoSuchLayer");
    EXPECT_TRUE(log.Has(engine::LogType::Error, "\"NoSuchLayer\""));
    // 32 and -1 lie just outside the accepted range of 0 to 31.
    HierarchySearch::SetLayerWithChildren(a, 32);
    HierarchySearch::SetLayerWithChildren(a, -1);
    // The two null calls, the unknown name and the two bad numbers make five errors, one per
    // refused call.
    EXPECT_EQ(log.Count(engine::LogType::Error), 5);
    // The refusal happens before any object is changed, so even the start object keeps layer 0.
    for (auto* go : {a, aTarget, b, bTarget, deep}) EXPECT_EQ(go->layer, 0) << go->name;
}

TEST_F(HierarchyTest, UiGroupShowAndHideSetOpacityAndFlags) {
    auto* cg = root->AddComponent<engine::CanvasGroup>();
    // Without further arguments Hide turns both flags off and Show turns both on.
    CanvasGroupExtensions::Hide(cg);
    EXPECT_EQ(cg->alpha, 0.0f);
    EXPECT_FALSE(cg->blocksRaycasts);
    EXPECT_FALSE(cg->interactable);
    CanvasGroupExtensions::Show(cg);
    EXPECT_EQ(cg->alpha, 1.0f);
    EXPECT_TRUE(cg->blocksRaycasts);
    EXPECT_TRUE(cg->interactable);
    // The flags follow the arguments, whatever the opacity.
    CanvasGroupExtensions::Show(cg, false, true);
    EXPECT_FALSE(cg->blocksRaycasts);
    EXPECT_TRUE(cg->interactable);
    CanvasGroupExtensions::Hide(cg, true, false);
    EXPECT_EQ(cg->alpha, 0.0f);
    EXPECT_TRUE(cg->blocksRaycasts);
    EXPECT_FALSE(cg->interactable);

    // Created only now, so the count covers just the two null calls.
    frameworktest::LogCapture log;
    CanvasGroupExtensions::Show(nullptr);
    CanvasGroupExtensions::Hide(nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
}

// The UI's walks keep what each object holds between frames: after the tree changes (components
// added, removed, enabled, disabled, objects moved or switched off) their results must be those of
// a walk that asks every component afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

using testing::UiFixture;

// The draw order worked out with a plain cast of every component of every object.
struct Reference {
    // What an object inherits from those above it. It is passed by value down the tree, so a
    // change made in one branch does not reach its siblings. No clip means nothing masks the
    // object, which differs from an empty clip rectangle that hides everything.
    struct State {
        float alpha = 1.0f;
        bool raycastable = true;
        std::optional<Rect> clip;
    };
    template <class T>
    static std::vector<T*> All(const GameObject* go) {
        // Components already marked for destruction are left out, so a removed component counts as
        // gone even while the object still holds it. The result keeps the order in which the
        // object lists its components.
        std::vector<T*> out;
        for (const auto& c : go->components()) {
            if (c->destroying()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Folds the object's enabled groups into the state. Alpha multiplies and raycasting needs
    // every group's consent, but a group that ignores its parents replaces both: 0.5 above and 0.5
    // here gives 0.25, or 0.5 when this group ignores its parents.
    static void Groups(const GameObject* go, State& s) {
        for (const CanvasGroup* g : All<CanvasGroup>(go)) {
            if (!g->enabled()) continue;
            s.alpha = g->ignoreParentGroups ? Mathf::Clamp01(g->alpha) : s.alpha * Mathf::Clamp01(g->alpha);
            s.raycastable = g->ignoreParentGroups ? g->blocksRaycasts : s.raycastable && g->blocksRaycasts;
        }
    }
    // Narrows the clip to its overlap with each enabled mask on the object. The object must have a
    // RectTransform, as at(0) throws without one.
    static void Mask(const GameObject* go, State& s) {
        for (const RectMask2D* m : All<RectMask2D>(go)) {
            if (!m->enabled()) continue;
            const Rect r = All<RectTransform>(go).at(0)->worldRect();
            if (!s.clip) {
                s.clip = r;
                continue;
            }
            const float x0 = std::max(s.clip->x, r.x), y0 = std::max(s.clip->y, r.y);
            const float x1 = std::min(s.clip->xMax(), r.xMax()), y1 = std::min(s.clip->yMax(), r.yMax());
            // Taking the larger of both edges keeps the size from going negative. Spans 0 to 10
            // and 20 to 30 do not overlap: x0 = 20 and x1 = 10, so the clip becomes 20 to 20, with
            // zero width.
            s.clip = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
        }
    }
    // A canvas starts its own entry in the sort when no enabled canvas is above it, or when it
    // overrides sorting. A disabled canvas above does not count, so switching one off can turn a
    // nested canvas into a root.
    static bool Sorts(const Canvas* c) {
        bool root = true;
        for (const Transform* t = c->transform()->parent(); t; t = t->parent()) {
            for (const Canvas* p : All<Canvas>(t->gameObject())) root = root && !p->enabled();
        }
        return root || c->overrideSorting;
    }
    // Lists the graphics of one canvas in draw order: the object's own first, then its children
    // depth first, so a child lands on top of its parent and a later sibling on top of an earlier
    // one.
    static void Visit(GameObject* go, Canvas* sorting, State s, std::vector<UiDrawItem>& out, bool isRoot) {
        if (!go->activeInHierarchy() || go->destroying()) return;
        // A nested canvas that overrides sorting is skipped with its whole subtree, because Gather
        // lists it separately and its graphics would otherwise appear twice. The canvas that
        // started the walk is exempt, since it may override sorting itself.
        if (!isRoot) {
            for (const Canvas* c : All<Canvas>(go)) {
                if (c->enabled() && c->overrideSorting) return;
            }
        }
        // Groups come before the object's own graphics and masks after them: a group fades the
        // graphics on its own object, while a mask clips only what lies below it.
        Groups(go, s);
        for (Graphic* g : All<Graphic>(go)) {
            if (g->enabled()) out.push_back({g, sorting, s.alpha, s.raycastable, s.clip});
        }
        Mask(go, s);
        for (Transform* c : go->transform()->children()) Visit(c->gameObject(), sorting, s, out, false);
    }
    // Collects the canvases that sort on their own, parents before children. An inactive object
    // ends the descent, so nothing below it is listed.
    static void Gather(GameObject* go, std::vector<Canvas*>& out) {
        if (!go->activeInHierarchy()) return;
        for (Canvas* c : All<Canvas>(go)) {
            if (c->enabled() && Sorts(c)) out.push_back(c);
        }
        for (Transform* c : go->transform()->children()) Gather(c->gameObject(), out);
    }
    // The canvases under `root` (one canvas tree; sorting orders told apart by value alone).
    static std::vector<UiDrawItem> Collect(GameObject* root) {
        std::vector<Canvas*> canvases;
        Gather(root, canvases);
        // A stable sort keeps tree order between canvases of equal sorting order, so the result is
        // the same on each run.
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
        std::vector<UiDrawItem> out;
        for (Canvas* c : canvases) {
            State s;
            std::vector<const GameObject*> chain;
            // The chain is built from the parent up to the root and applied in reverse, root
            // first. The order matters because a group that ignores its parents throws away what
            // was gathered before it. The canvas's own object is left out, as Visit applies it and
            // its alpha would otherwise count twice.
            for (const Transform* p = c->transform()->parent(); p; p = p->parent()) chain.push_back(p->gameObject());
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                Groups(*it, s);
                Mask(*it, s);
            }
            Visit(c->gameObject(), c, s, out, true);
        }
        return out;
    }
};

// Turns a draw list into text, so that one comparison covers order, canvas, alpha, raycasting and
// clip, and a failure prints both lists. Numbers have six decimals, so smaller differences do not
// show.
std::string Describe(const std::vector<UiDrawItem>& items) {
    std::string s;
    for (const UiDrawItem& i : items) {
        s += i.graphic->gameObject()->name + "@" + i.canvas->gameObject()->name + " a=" + std::to_string(i.alpha) +
             (i.raycastable ? " hit" : " nohit");
        if (i.clip) s += " clip=" + std::to_string(i.clip->x) + "," + std::to_string(i.clip->y) + "," +
                         std::to_string(i.clip->width) + "x" + std::to_string(i.clip->height);
        s += "; ";
    }
    return s;
}

// Counts the pointer entering an object.
class EnterCounter : public Component, public IPointerEnterHandler {
public:
    int enters = 0;
    void OnPointerEnter(PointerEventData&) override { ++enters; }
};

// Canvas -> Panel(Image) -> { A(Image), B, C(Image) }, laid out side by side.
class UiTreeChangeTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas_ = MakeCanvas("Canvas");
        panel_ = MakeImage("Panel", canvas_->transform(), {0, 0}, {600, 200});
        a_ = MakeImage("A", panel_->transform(), {-200, 0}, {150, 150})->gameObject();
        b_ = RectTransform::Create("B", panel_->transform(), {150, 150})->gameObject();
        c_ = MakeImage("C", panel_->transform(), {200, 0}, {150, 150})->gameObject();
        // Runs one frame on the plain tree, so that the first change already meets results kept
        // from an earlier walk.
        Frame();
    }
    // The draw list and the pointer's target at a few points, against the plain walk.
    void ExpectAsFresh(const std::string& step) {
        // The first list covers all canvases and the second only this canvas's tree. They can be
        // compared because the tests that call this have one canvas tree.
        const std::vector<UiDrawItem> got = UiDrawList::Collect(), want = Reference::Collect(canvas_->gameObject());
        EXPECT_EQ(Describe(got), Describe(want)) << step;
        // The first three points are the centres of A, B and C as built, the fourth lies just
        // inside the panel's corner at (300, 100), and the last is off the panel. Once C has moved
        // to (280, 80) it spans x 205 to 355 and y 5 to 155, so the fourth point hits it and the
        // third no longer does.
        for (Vector2 off : {Vector2{-200, 0}, Vector2{0, 0}, Vector2{200, 0}, Vector2{290, 90}, Vector2{400, 0}}) {
            const Vector2 p = Center() + off;
            // The expected target is taken from the reference list, so a stale draw list cannot
            // hide a stale pointer target.
            const auto top = UiDrawList::RaycastTop(want, p);
            EXPECT_EQ(EventSystem::RaycastTopObject(p), top ? top->graphic->gameObject() : nullptr)
                << step << " at " << off.x << "," << off.y;
        }
    }
    Canvas* canvas_ = nullptr;
    Image* panel_ = nullptr;
    GameObject *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
};

TEST_F(UiTreeChangeTest, DrawListAndPointerTargetsFollowEveryChange) {
    CanvasGroup* group = nullptr;
    Canvas* nested = nullptr;
    // The steps run in order on one tree and build on each other. The pointers group and nested
    // are set by the step that adds the component and are not used after the step that destroys
    // it, so moving a step can leave a null or dangling pointer.
    const struct {
        const char* step;
        std::function<void()> change;
    } steps[] = {
        {"a graphic on an object walked before", [&] { b_->AddComponent<Image>(); }},
        {"a group that fades and lets the pointer through",
         [&] {
             group = panel_->gameObject()->AddComponent<CanvasGroup>();
             group->alpha = 0.5f;
             group->blocksRaycasts = false;
         }},
        {"the group switched off", [&] { group->SetEnabled(false); }},
        {"the group back on", [&] { group->SetEnabled(true); }},
        {"the group removed", [&] { Destroy(group); }},
        {"a graphic removed", [&] { Destroy(a_->GetComponent<Image>()); }},
        {"a graphic switched off", [&] { c_->GetComponent<Image>()->SetEnabled(false); }},
        {"the graphic back on", [&] { c_->GetComponent<Image>()->SetEnabled(true); }},
        {"a mask on the panel",
         [&] {
             panel_->gameObject()->AddComponent<RectMask2D>();
             // Pushes C partly past the panel's edge at x = 300, so that the mask has something to
             // cut.
             c_->GetComponent<RectTransform>()->SetAnchoredPosition({280, 80});
         }},
        {"a nested canvas sorting on its own",
         [&] {
             nested = c_->AddComponent<Canvas>();
             nested->overrideSorting = true;
             // Sorts C before the main canvas at 0, so its graphics move to the front of the list,
             // which is behind everything else on screen. The panel's mask still clips them
             // through the chain of parents.
             nested->sortingOrder = -1;
         }},
        {"an object moved under the nested canvas", [&] { b_->transform()->SetParent(c_->transform(), false); }},
        {"the nested canvas switched off", [&] { nested->SetEnabled(false); }},
        {"the nested canvas back on", [&] { nested->SetEnabled(true); }},
        {"the nested canvas removed", [&] { Destroy(nested); }},
        {"an object moved back", [&] { b_->transform()->SetParent(panel_->transform(), false); }},
        {"the panel switched off", [&] { panel_->gameObject()->SetActive(false); }},
        {"the panel back on", [&] { panel_->gameObject()->SetActive(true); }},
        {"a second graphic on one object", [&] { c_->AddComponent<Image>(); }},
    };
    ExpectAsFresh("as built");
    for (const auto& s : steps) {
        s.change();
        Frame();
        ExpectAsFresh(s.step);
    }
}

TEST_F(UiTreeChangeTest, HoverFindsAHandlerAddedToAnObjectUnderAStillPointer) {
    // The pointer rests over B, an object without a graphic: nothing is under it.
    Frame({InputEvent::Mouse(InputEvent::Type::MouseMove, 0, Center())});
    // A frame without events leaves the pointer where it was. B has no graphic, so the hit falls
    // through to the panel behind it.
    Frame();
    EXPECT_EQ(EventSystem::RaycastTopObject(Center()), panel_->gameObject());
    // Handler and graphic arrive with no new pointer event, so the enter can only come from the
    // frame testing the resting pointer again. It must come once.
    auto* counter = b_->AddComponent<EnterCounter>();
    b_->AddComponent<Image>();
    Frame();
    EXPECT_EQ(EventSystem::RaycastTopObject(Center()), b_);
    EXPECT_EQ(counter->enters, 1);
}

// Two rows of three items each: one built with its layout from the start, the other laid out
// plainly first and given its layout afterwards. Both must end up alike.
TEST_F(UiTreeChangeTest, LayoutAddedLaterPlacesItemsAsOneBuiltWithIt) {
    auto makeColumn = [&](const std::string& name, float x) {
        RectTransform* col = RectTransform::Create(name, canvas_->transform(), {200, 600});
        col->SetAnchoredPosition({x, 0});
        std::vector<RectTransform*> items;
        for (int i = 0; i < 3; ++i) {
            RectTransform* it = RectTransform::Create(name + std::to_string(i), col->transform(), {100, 50});
            // A place far from where the layout puts items, so an untouched item is easy to
            // recognise.
            it->SetAnchoredPosition({999, 999});
            items.push_back(it);
        }
        return std::pair{col, items};
    };
    auto [fresh, freshItems] = makeColumn("Fresh", -300);
    auto [later, laterItems] = makeColumn("Later", 300);
    auto configure = [](RectTransform* col, const std::vector<RectTransform*>& items) {
        auto* g = col->gameObject()->AddComponent<VerticalLayoutGroup>();
        g->spacing = 10;
        g->childForceExpandHeight = false;
        // The middle item asks for 120 while all were created 50 high, so the items below it land
        // correctly only if this component is noticed as well.
        items[1]->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 120;
    };
    configure(fresh, freshItems);
    Frame();
    // Makes sure the second column really went through a frame without a layout; otherwise both
    // columns would be the same case.
    ASSERT_EQ(laterItems[0]->anchoredPosition(), (Vector2{999, 999})) << "nothing lays out the plain column yet";
    configure(later, laterItems);
    Frame();
    for (std::size_t i = 0; i < 3; ++i) {
        const Rect f = freshItems[i]->worldRect(), l = laterItems[i]->worldRect();
        // The columns stand at -300 and 300, so x differs by exactly 600 and everything else must
        // match.
        EXPECT_FLOAT_EQ(l.x - 600.0f, f.x) << i;
        EXPECT_FLOAT_EQ(l.y, f.y) << i;
        EXPECT_FLOAT_EQ(l.width, f.width) << i;
        EXPECT_FLOAT_EQ(l.height, f.height) << i;
    }
    EXPECT_FLOAT_EQ(laterItems[1]->rect().height, 120.0f);
    // Switched off, the layout leaves the items where a script puts them.
    later->gameObject()->GetComponent<VerticalLayoutGroup>()->SetEnabled(false);
    laterItems[0]->SetAnchoredPosition({5, 5});
    Frame();
    EXPECT_EQ(laterItems[0]->anchoredPosition(), (Vector2{5, 5}));
}

}  // namespace
}  // namespace engine

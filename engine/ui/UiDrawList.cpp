/*
 * Flattens the canvas hierarchies into one back-to-front list of graphics, and searches that list
 * from the end for the graphic under a point. Collect starts a Visit at each sorted canvas and
 * carries the opacity, raycast flag and clip down in an Inherited. It is passed by value, so what
 * one branch adds cannot leak into its siblings. The list is a snapshot holding raw pointers, so
 * it must be used before the graphics in it are destroyed.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

struct Inherited {
    float alpha = 1.0f;
    bool raycastable = true;
    bool groupsDone = false;  // a group that ignores its parents was passed
    std::optional<Rect> clip;
};

// No clip so far means that b alone counts.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    // Rectangles that do not overlap give an empty one instead of a negative size: x ranges 0..10
    // and 20..30 give 20..20.
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

void ApplyGroups(const GameObject* go, Inherited& s) {
    go->ForEachComponent<CanvasGroup>([&](const CanvasGroup* g) {
        if (!g->enabled()) return;
        // Replaces the inherited values instead of combining them: under a parent at 0.5, a group
        // at 0.5 gives 0.5 here and 0.25 in the other branch.
        if (g->ignoreParentGroups) {
            s.alpha = Mathf::Clamp01(g->alpha);
            s.raycastable = g->blocksRaycasts;
        } else {
            s.alpha *= Mathf::Clamp01(g->alpha);
            s.raycastable = s.raycastable && g->blocksRaycasts;
        }
    });
}

void ApplyMask(const GameObject* go, Inherited& s) {
    go->ForEachComponent<RectMask2D>([&](const RectMask2D* m) {
        if (!m->enabled()) return;
        if (const auto* rt = go->GetComponent<RectTransform>()) s.clip = Intersect(s.clip, rt->worldRect());
    });
}

// What the ancestors of a nested, separately sorted canvas impose on it.
Inherited FromAncestors(const Transform* t) {
    std::vector<const GameObject*> chain;
    // Collected from the nearest parent up, then applied in reverse, so that a group ignoring its
    // parents overrides what lies above it and not what lies below.
    for (const Transform* p = t->parent(); p; p = p->parent()) chain.push_back(p->gameObject());
    Inherited s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        ApplyGroups(*it, s);
        ApplyMask(*it, s);
    }
    return s;
}

void Visit(GameObject* go, Canvas* sorting, Inherited s, std::vector<UiDrawItem>& out, bool isRoot) {
    if (!go->activeInHierarchy() || go->destroying()) return;
    // The starting object is exempt, or a canvas with its own sorting would skip itself. For a
    // nested one, the whole subtree is left out here so that it is not listed twice.
    if (!isRoot && go->MayHaveComponent<Canvas>()) {
        bool own = false;
        go->ForEachComponent<Canvas>([&](const Canvas* c) { own = own || (c->enabled() && c->overrideSorting); });
        if (own) return;  // drawn as its own canvas
    }
    ApplyGroups(go, s);
    go->ForEachComponent<Graphic>([&](Graphic* g) {
        if (g->enabled()) out.push_back({g, sorting, s.alpha, s.raycastable, s.clip});
    });
    // Comes after the object's own graphics, so a mask clips its descendants but not the object it
    // sits on. Groups come before them and do affect that object.
    ApplyMask(go, s);
    for (Transform* c : go->transform()->children()) Visit(c->gameObject(), sorting, s, out, false);
}

}  // namespace

std::vector<UiDrawItem> UiDrawList::Collect() {
    std::vector<UiDrawItem> out;
    for (Canvas* c : Canvas::SortedCanvases()) {
        Inherited s = c->isRootCanvas() ? Inherited{} : FromAncestors(c->transform());
        Visit(c->gameObject(), c, s, out, true);
    }
    return out;
}

std::optional<UiDrawItem> UiDrawList::RaycastTop(const std::vector<UiDrawItem>& items, Vector2 p) {
    // Runs backwards because the last item is drawn on top.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->raycastable || !it->graphic->raycastTarget) continue;
        if (it->clip && !(p.x >= it->clip->x && p.x <= it->clip->xMax() && p.y >= it->clip->y && p.y <= it->clip->yMax()))
            continue;
        // A graphic can still refuse the point, in which case the search goes on to the items
        // beneath it.
        if (it->graphic->Raycast(p)) return *it;
    }
    return std::nullopt;
}

}  // namespace engine

/*
 * Keeps the enabled canvases in one shared list, fits root canvases to the screen and returns the
 * sorted canvases on request. OnEnable and OnDisable keep the list current, and the serial taken
 * on enabling settles ties in the sort. ForceUpdateCanvases fits each root before it rebuilds the
 * layout under it, so layout runs with the new size, and syncs the rects last.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> list;
    return list;
}
// Grows with every enable, so a canvas enabled again sorts after others of equal sortingOrder.
int g_serial = 0;
}  // namespace

void Canvas::Awake() { RectTransform::Ensure(gameObject()); }

void Canvas::OnEnable() {
    enableSerial_ = ++g_serial;
    Enabled().push_back(this);
    if (isRootCanvas()) FitToScreen();
}

void Canvas::OnDisable() {
    auto& l = Enabled();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

// Disabled canvases above do not count, so a nested canvas becomes a root when those above it are
// disabled.
bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent()) {
        for (const Canvas* c : t->gameObject()->GetComponents<Canvas>()) {
            if (c->enabled()) return false;
        }
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (const Transform* t = transform()->parent(); t; t = t->parent()) {
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>()) {
            // Overwritten on the way up, so the topmost enabled canvas wins.
            if (c->enabled()) root = c;
        }
    }
    return root;
}

// Without its own override, the walk starts at this object and ends at the nearest enabled canvas
// that overrides sorting or is a root; the final return covers a chain with no enabled canvas.
Canvas* Canvas::sortingCanvas() {
    if (overrideSorting) return this;
    for (const Transform* t = transform(); t; t = t->parent()) {
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>()) {
            if (!c->enabled()) continue;
            if (c->overrideSorting || c->isRootCanvas()) return c;
        }
    }
    return this;
}

void Canvas::FitToScreen() {
    RectTransform* rt = RectTransform::Ensure(gameObject());
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const CanvasScaler* scaler = gameObject()->GetComponent<CanvasScaler>();
    scaleFactor_ = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(w, h) : 1.0f;
    Transform* t = transform();
    const Vector3 s{scaleFactor_, scaleFactor_, 1.0f};
    if (t->localScale() != s) t->SetLocalScale(s);
    // A 1920 x 1080 screen at scale 2 gives 960 x 540, which the local scale brings back to full
    // size. The comparisons below skip setters whose value is already right.
    const Vector2 size{w / scaleFactor_, h / scaleFactor_};
    if (rt->anchorMin() != Vector2{} || rt->anchorMax() != Vector2{}) rt->SetAnchors({}, {});
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
    if (rt->anchoredPosition() != Vector2{w * 0.5f, h * 0.5f}) rt->SetAnchoredPosition({w * 0.5f, h * 0.5f});
}

std::vector<Canvas*> Canvas::SortedCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Enabled()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->isRootCanvas() || c->overrideSorting) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial_ < b->enableSerial_;
    });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : SortedCanvases()) {
        if (!c->isRootCanvas()) continue;
        c->FitToScreen();
        LayoutRebuilder::RebuildAllUnder(c->transform());
        if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) rt->SyncSubtree();
    }
}

}  // namespace engine

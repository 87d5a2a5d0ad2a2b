/*
 * Works out how large an element wants to be by scanning its object's components and letting one
 * reported value win. The size queries share that scan and differ in the getter they hand it.
 * Nothing is cached, so each call sees the components as they are now.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
template <class Get>
float Property(const RectTransform* rt, Get get, float fallback) {
    if (!rt) return 0.0f;
    float value = fallback;
    // Starts far below ordinary priorities, so the first non-negative value replaces the fallback.
    int best = -1 << 30;
    for (const auto& c : rt->gameObject()->components()) {
        if (c->destroying() || !c->enabled()) continue;
        const auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        if (!e) continue;
        const float v = get(*e);
        // A negative value is skipped before its priority counts, so it cannot hide a lower one:
        // -1 at priority 1 beside 50 at priority 0 gives 50.
        if (v < 0.0f) continue;
        const int p = e->layoutPriority();
        if (p > best) {
            best = p;
            value = v;
        } else if (p == best && v > value) {
            value = v;
        }
    }
    return value;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) {
    return axis == 0 ? Property(rt, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : Property(rt, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
    const float pref = axis == 0 ? Property(rt, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                                 : Property(rt, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    // The two scans may be won by different components, so a min of 80 with a preferred 50 gives
    // 80.
    return std::max(GetMinSize(rt, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) {
    return axis == 0 ? Property(rt, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : Property(rt, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

bool LayoutUtility::IgnoresLayout(const GameObject* go) {
    for (const LayoutElement* e : go->GetComponents<LayoutElement>()) {
        if (e->enabled() && e->ignoreLayout) return true;
    }
    return false;
}

}  // namespace engine

/*
 * Runs layout passes over a hierarchy of rectangles. A pass has four walks: gather widths, apply
 * widths, gather heights, apply heights. Gathering goes from the children up and applying from the
 * parents down, both through enabled components of active objects. RebuildAllUnder finds the
 * topmost controller of each connected chain and starts a pass there.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

template <class I>
std::vector<I*> EnabledOf(GameObject* go) {
    // The matches are copied into a list first, so the walks do not iterate the component list
    // while layout callbacks run.
    std::vector<I*> out;
    const std::uint64_t m = detail::ComponentKindMask<I>();
    if (!go->MayHaveComponent<I>(m)) return out;
    for (const auto& c : go->components()) {
        if (c->destroying() || !c->enabled()) continue;
        if (auto* i = ComponentCast<I>(c.get(), m)) out.push_back(i);
    }
    return out;
}

bool HasController(GameObject* go) {
    const std::uint64_t m = detail::ComponentKindMask<ILayoutController>();
    if (!go->MayHaveComponent<ILayoutController>(m)) return false;
    for (const auto& c : go->components()) {
        if (!c->destroying() && c->enabled() && ComponentCast<ILayoutController>(c.get(), m)) return true;
    }
    return false;
}

template <class F>
void Calculate(Transform* t, F&& action) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy() || !go->GetComponent<RectTransform>()) return;
    const auto elements = EnabledOf<ILayoutElement>(go);
    // Without layout elements here, the subtree holds no sizes this layout reads.
    if (elements.empty() && !go->GetComponent<LayoutGroup>()) return;
    // Children go first because a group's totals are built from sizes its children must already
    // have computed.
    for (Transform* c : t->children()) Calculate(c, action);
    for (ILayoutElement* e : elements) action(*e);
}

template <class F>
void Control(Transform* t, F&& action) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy() || !go->GetComponent<RectTransform>()) return;
    const auto controllers = EnabledOf<ILayoutController>(go);
    // The walk ends at an object without controllers, even if there are some deeper down;
    // RebuildAllUnder starts separate passes for those.
    if (controllers.empty()) return;
    // Controllers of the object's own rectangle first, then those that place its children.
    for (ILayoutController* c : controllers) {
        // A fitter changes the rectangle in which the second loop places children, so it has to
        // finish first.
        if (dynamic_cast<ILayoutSelfController*>(c)) action(*c);
    }
    for (ILayoutController* c : controllers) {
        if (!dynamic_cast<ILayoutSelfController*>(c)) action(*c);
    }
    // Descends after this object is done, so nested controllers work from the size their parent
    // has just set.
    for (Transform* c : t->children()) Control(c, action);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->gameObject()) return;
    Transform* t = root->transform();
    Calculate(t, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(t, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    // Heights are gathered after widths are applied, so an element whose height depends on its
    // width, such as wrapped text, can use the final width.
    Calculate(t, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(t, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

void LayoutRebuilder::RebuildAllUnder(Transform* root) {
    if (!root) return;
    GameObject* go = root->gameObject();
    if (!go->activeInHierarchy()) return;
    if (HasController(go)) {
        Transform* p = root->parent();
        // A controller under another controller was laid out with it.
        if (!p || !HasController(p->gameObject())) {
            if (auto* rt = go->GetComponent<RectTransform>()) ForceRebuildLayoutImmediate(rt);
        }
    }
    // Recurses even below an object that was just laid out, since its pass may have stopped short
    // of deeper controllers.
    for (Transform* c : root->children()) RebuildAllUnder(c);
}

}  // namespace engine

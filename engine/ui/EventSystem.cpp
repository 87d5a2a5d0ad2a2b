/*
 * Turns each frame's touches and the hovering mouse into handler calls on UI objects. Process
 * finds the topmost graphic under each pointer, then runs the enter/exit, press, move and release
 * steps, which keep their progress in one PointerEventData per finger. Receivers are found by
 * walking up from the hit object. Handlers may change components, selection or pointers while they
 * run, so lists are copied and state is updated before many of the calls. Enabled dispatchers
 * register in a shared list, and the first active one does the work.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

// Holds the dispatchers in the order they were enabled. The function-local static is built on
// first use, so it does not depend on static initialisation order.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> list;
    return list;
}

// Looks for a handler without calling it. The mask is computed once and serves both the early
// rejection of the whole object and the cast of each component.
template <class I>
bool HasHandler(const GameObject* go) {
    const std::uint64_t m = detail::ComponentKindMask<I>();
    if (!go->MayHaveComponent<I>(m)) return false;
    for (const auto& c : go->components()) {
        if (!c->destroying() && c->isActiveAndEnabled() && ComponentCast<const I>(c.get(), m)) return true;
    }
    return false;
}

// Calls `f` on every enabled handler of interface I on `go`. The list is taken first: a handler
// may add or destroy components.
template <class I, class F>
bool Execute(GameObject* go, F&& f) {
    if (!go || !go->IsAlive()) return false;
    if (!go->MayHaveComponent<I>()) return false;
    std::vector<std::pair<I*, Handle<Component>>> targets;
    for (const auto& c : go->components()) {
        if (c->destroying() || !c->isActiveAndEnabled()) continue;
        if (auto* i = ComponentCast<I>(c.get())) targets.emplace_back(i, Handle<Component>(c.get()));
    }
    for (auto& [i, h] : targets) {
        // The handle is tested right before the call, because an earlier handler in this loop may
        // have destroyed the component.
        if (h) f(*i);
    }
    // Reports that handlers were found when the list was taken, even if some were gone before
    // their turn.
    return !targets.empty();
}

// The first object from `go` upwards that has an enabled handler of I.
template <class I>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        if (HasHandler<I>(t->gameObject())) return t->gameObject();
    }
    return nullptr;
}

// Calls the handlers on the nearest object that has one and returns that object, which
// ProcessPress records as the pressed one. Null means nothing up the chain handles I.
template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
    GameObject* h = GetEventHandler<I>(go);
    if (h) Execute<I>(h, f);
    return h;
}

// Asks for the draw list on each call, so a second finger is tested after the handlers of the
// first have run.
GameObject* TopAt(Vector2 p) {
    const auto items = UiDrawList::Collect();
    const auto top = UiDrawList::RaycastTop(items, p);
    return top ? top->graphic->gameObject() : nullptr;
}

// Ordered from the object itself up to the root. Null gives an empty chain, which HandleEnterExit
// reads as being over nothing.
std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> out;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) out.push_back(t->gameObject());
    return out;
}

}  // namespace

EventSystem* EventSystem::current() {
    for (EventSystem* e : Systems()) {
        if (e->isActiveAndEnabled()) return e;
    }
    return nullptr;
}

void EventSystem::OnEnable() { Systems().push_back(this); }

// Pointers are let go first, so pressed and dragged objects get their up and end-drag calls,
// without a click, before the dispatcher leaves the list.
void EventSystem::OnDisable() {
    ReleaseAll();
    auto& l = Systems();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void EventSystem::Update() { Process(); }

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selected_.get() == go) return;
    GameObject* old = selected_.get();
    // Stored before any handler runs, so OnDeselect already sees the new selection.
    selected_ = go;
    Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    // OnDeselect may itself have selected something else. That nested call has then sent its own
    // select, and `go` must not get one.
    if (go && selected_.get() == go) Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

GameObject* EventSystem::RaycastTopObject(Vector2 p) { return TopAt(p); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    if (pointerId < 0) return TopAt(Input::mousePosition()) != nullptr;
    for (const Touch& t : Input::touches()) {
        if (t.fingerId == pointerId) return TopAt(t.position) != nullptr;
    }
    return false;
}

// The result points into pointers_ and dangles once that finger's entry is erased at release, so
// callers must not keep it.
const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

// Compares the two ancestor chains. Moving from one button to its sibling in the same panel sends
// exit to the first and enter to the second, while the panel hears nothing.
void EventSystem::HandleEnterExit(PointerEventData& p, GameObject* newEnter) {
    GameObject* old = p.pointerEnter.get();
    if (old == newEnter) return;
    const std::vector<GameObject*> oldChain = Chain(old), newChain = Chain(newEnter);
    // Objects on both chains (the common ancestors) see neither exit nor enter.
    auto inNew = [&](GameObject* g) { return std::find(newChain.begin(), newChain.end(), g) != newChain.end(); };
    auto inOld = [&](GameObject* g) { return std::find(oldChain.begin(), oldChain.end(), g) != oldChain.end(); };
    p.pointerEnter = newEnter;
    for (GameObject* g : oldChain) {
        if (!inNew(g)) Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(p); });
    }
    for (GameObject* g : newChain) {
        if (!inOld(g)) Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p); });
    }
}

// Starts a press. The selection is compared with the select handler found above the hit, so
// pressing a child of the selected object keeps it selected.
void EventSystem::ProcessPress(PointerEventData& p, GameObject* hit) {
    p.eligibleForClick = true;
    p.dragging = false;
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.delta = {};
    // Pressing elsewhere ends the current selection (an input field being edited).
    if (GetEventHandler<ISelectHandler>(hit) != selected_.get()) SetSelectedGameObject(nullptr);
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
    // Without a down handler, the nearest click handler counts as pressed, so an object that
    // handles clicks alone can still get one at release.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
    p.pointerPress = pressed;
    p.rawPointerPress = hit;
    p.clickCount = 1;
    // Looked up separately from the pressed object: a button in a scrolling list can be pressed
    // while the list is what a move would drag.
    p.pointerDrag = GetEventHandler<IDragHandler>(hit);
    Execute<IInitializePotentialDragHandler>(p.pointerDrag.get(),
                                             [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::ProcessMove(PointerEventData& p, GameObject* /*hit*/) {
    GameObject* drag = p.pointerDrag.get();
    if (!p.IsPointerMoving() || !drag) return;
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Squared lengths avoid a square root: with a threshold of 10, a move of (6, 8) gives 36 + 64
    // = 100 and starts the drag. ProcessPress sets useDragThreshold before the potential-drag
    // call, so a handler there can clear it to drag from the first movement.
    if (!p.dragging && (!p.useDragThreshold || (p.pressPosition - p.position).sqrMagnitude() >= threshold * threshold)) {
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
        p.dragging = true;
    }
    if (!p.dragging) return;
    // When one object handles both press and drag, its press survives and a release over it still
    // clicks. Otherwise the press is cleared on the first drag step, and later steps find it null
    // and send no second up.
    if (p.pointerPress.get() != p.pointerDrag.get()) {
        // The drag takes the pointer over: whatever was pressed is released without a click.
        Execute<IPointerUpHandler>(p.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
        p.eligibleForClick = false;
        p.pointerPress = nullptr;
        p.rawPointerPress = nullptr;
    }
    Execute<IDragHandler>(p.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(p); });
}

void EventSystem::ProcessRelease(PointerEventData& p, GameObject* hit, bool canceled) {
    GameObject* pressed = p.pointerPress.get();
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    // Looks for the click handler from the release point upwards, so pressing a button's label and
    // releasing over its icon still clicks the button.
    if (!canceled && pressed && p.eligibleForClick && GetEventHandler<IPointerClickHandler>(hit) == pressed) {
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    }
    if (p.dragging) Execute<IEndDragHandler>(p.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    p.dragging = false;
    p.eligibleForClick = false;
    p.pointerDrag = nullptr;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    // A lifted finger is over nothing, so each object it had entered gets its exit, after the up,
    // click and end-drag calls.
    HandleEnterExit(p, nullptr);
}

void EventSystem::ReleaseAll() {
    // The map is emptied before the releases run, so a handler that looks up a pointer finds none,
    // and the loop walks a local copy.
    auto pointers = std::move(pointers_);
    pointers_.clear();
    for (auto& [id, p] : pointers) ProcessRelease(p, nullptr, true);
    HandleEnterExit(hover_, nullptr);
}

void EventSystem::Process() {
    // Without this check, two enabled dispatchers would both send the events of the same touch.
    if (current() != this) return;
    const std::vector<Touch>& touches = Input::touches();
    // Pointers whose finger is gone without an end (input was reset) are let go.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const bool present = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == it->first; });
        if (present) {
            ++it;
            continue;
        }
        // Copied out and erased first, so the release handlers find this finger already gone from
        // pointers_.
        PointerEventData p = it->second;
        it = pointers_.erase(it);
        ProcessRelease(p, nullptr, true);
    }
    const std::vector<Touch> frameTouches = touches;  // handlers may not change input, but be safe
    for (const Touch& t : frameTouches) {
        GameObject* hit = TopAt(t.position);
        if (t.phase == TouchPhase::Began) {
            PointerEventData& p = pointers_[t.fingerId];
            // Wipes any record left under a reused finger id, so no earlier press or drag carries
            // over.
            p = PointerEventData{};
            p.pointerId = t.fingerId;
            p.position = t.position;
            p.pointerCurrentRaycast = hit;
            HandleEnterExit(p, hit);
            ProcessPress(p, hit);
            continue;
        }
        auto it = pointers_.find(t.fingerId);
        if (it == pointers_.end()) continue;  // went down before this dispatcher took over
        PointerEventData& p = it->second;
        // Needs the previous position, so it must come before the next line overwrites it.
        p.delta = t.position - p.position;
        p.position = t.position;
        p.pointerCurrentRaycast = hit;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            PointerEventData released = p;
            pointers_.erase(it);
            // The last movement is handled before the release: a finger that crosses the threshold
            // in the frame it lifts still begins its drag, and that may cancel the click.
            ProcessMove(released, hit);
            ProcessRelease(released, hit, t.phase == TouchPhase::Canceled);
        } else {
            HandleEnterExit(p, hit);
            ProcessMove(p, hit);
        }
    }
    // The mouse hovering with no button down.
    if (frameTouches.empty()) {
        const Vector3 m = Input::mousePosition();
        hover_.pointerId = -1;
        hover_.delta = Vector2{m.x, m.y} - hover_.position;
        hover_.position = {m.x, m.y};
        GameObject* hit = TopAt(hover_.position);
        hover_.pointerCurrentRaycast = hit;
        HandleEnterExit(hover_, hit);
        const Vector2 wheel = Input::mouseScrollDelta();
        if (wheel.sqrMagnitude() > 0.0f) {
            hover_.scrollDelta = wheel;
            ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(hover_); });
        }
    } else {
        // Runs after the fingers' own events, so when the mouse button goes down an object gets
        // the enter of the press before the exit of the hover.
        HandleEnterExit(hover_, nullptr);
    }
}

}  // namespace engine

#pragma once
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class GameObject;

/// The UI input dispatcher. Each frame (in its Update) it turns the frame's touches (the left
/// mouse button is one) into pointer events for the topmost raycast target under each finger,
/// across every canvas, in draw order (later siblings and higher sortingOrder on top; canvas
/// groups that do not block raycasts let the pointer through):
///   down     -> enter, down (on the first down handler up the hierarchy), potential drag;
///   moving   -> past pixelDragThreshold: begin drag, drag (the press is released: no click);
///   released -> up (on the pressed object), click (if released over it), end drag, exit.
/// The hovering mouse sends enter and exit, and its wheel sends scroll.
///
/// Only the current dispatcher (the first enabled one) acts; switching it off (SetEnabled or
/// deactivating its object) stops UI input, as a loading cover does.
class EventSystem : public Component {
public:
    std::string TypeName() const override { return "EventSystem"; }

    /// The dispatcher that acts, or nullptr when none is enabled.
    static EventSystem* current();

    /// Screen pixels a pointer must move from its press before a drag begins.
    int pixelDragThreshold = 10;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    /// Selects `go` (nullptr: nothing), sending deselect to the old and select to the new.
    void SetSelectedGameObject(GameObject* go);

    /// Whether the pointer (a finger id; -1 for the mouse) is over a UI raycast target.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// The topmost raycast target at a screen point, or nullptr.
    static GameObject* RaycastTopObject(Vector2 screenPoint);
    /// The state of a pointer that is down, or nullptr.
    const PointerEventData* pointer(int pointerId) const;

    /// Processes this frame's input (what Update does; for tests that drive input by hand).
    void Process();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ProcessPress(PointerEventData& p, GameObject* hit);
    void ProcessMove(PointerEventData& p, GameObject* hit);
    void ProcessRelease(PointerEventData& p, GameObject* hit, bool canceled);
    void HandleEnterExit(PointerEventData& p, GameObject* newEnter);
    void ReleaseAll();

    std::map<int, PointerEventData> pointers_;
    PointerEventData hover_;
    Handle<GameObject> selected_;
    int64_t processedFrame_ = -1;
};

}  // namespace engine

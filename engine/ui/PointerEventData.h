#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"

namespace engine {

/// One pointer (a finger, or the mouse) as the UI input dispatcher tracks it between its press and
/// release. Positions are screen pixels, origin bottom-left, y up. Objects are handles, so an
/// object destroyed by a click handler simply reads as gone.
struct PointerEventData {
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    /// The touch's finger id; -1 for the hovering mouse.
    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;
    /// Movement since the previous frame.
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    /// The object under the pointer this frame (the topmost raycast target), if any.
    Handle<GameObject> pointerCurrentRaycast;
    /// The object whose enter handler last received this pointer.
    Handle<GameObject> pointerEnter;
    /// The object that took the press (its down handler, or the click handler above the hit).
    Handle<GameObject> pointerPress;
    /// The object that was hit when the pointer went down.
    Handle<GameObject> rawPointerPress;
    /// The object that receives the drag events.
    Handle<GameObject> pointerDrag;
    bool dragging = false;
    /// A release over pointerPress still counts as a click (cleared once a drag takes over).
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

}  // namespace engine

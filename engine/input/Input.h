#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

/// The input of the current frame: pointer, touches and keys. Positions are screen pixels from
/// the bottom-left corner of the screen (x right, y up); see Screen.
///
/// The mouse's left button acts as the primary touch: while it is held there is a touch for it,
/// and a finger that lands on an otherwise empty screen drives mouse button 0 and mousePosition
/// until it lifts, so code written for either reads both. "Down" and "Up" answers are true for exactly one frame. A press and a
/// release that arrive within one frame are seen over two frames (held for one), so no press is
/// ever lost between two frames.
///
/// The InputSystem feeds it at the start of each frame (BeginFrame, then Post for every event);
/// tests may do the same by hand.
class Input {
public:
    /// Button 0 (left / primary touch), 1 (right) or 2 (middle) is held.
    static bool GetMouseButton(int button);
    /// The button went down this frame.
    static bool GetMouseButtonDown(int button);
    /// The button went up this frame.
    static bool GetMouseButtonUp(int button);
    /// The pointer: the mouse, or the primary finger while one is down.
    static Vector3 mousePosition();
    /// Wheel movement this frame (y: away from the user is positive).
    static Vector2 mouseScrollDelta();

    /// Touches of this frame, including those that ended this frame.
    static int touchCount();
    /// The i-th touch in the order the fingers went down; a default Touch when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    /// Text typed this frame (UTF-8).
    static const std::string& inputString();

    /// Asks the window system to deliver typed text (on phones: shows the keyboard).
    static void SetTextInputActive(bool on);
    static bool textInputActive();

    // ---- feeding (the InputSystem; tests) ----
    /// Starts a new frame: clears the one-frame answers, retires touches that ended, turns the rest
    /// Stationary, then delivers the events held back from the previous frame.
    static void BeginFrame();
    /// Applies one event to the current frame (or holds it for the next, see above).
    static void Post(const InputEvent& e);
    /// Forgets everything (fingers, buttons, keys, held-back events).
    static void Reset();
    /// Called with every event handed to Post (once, not again when a held-back event is
    /// delivered in the next frame): how a run's input is recorded for replay. Empty: none.
    static void SetPostObserver(std::function<void(const InputEvent&)> observer);

private:
    static void PostNow(const InputEvent& e);
};

}  // namespace engine

#pragma once
#include "engine/core/Vector2.h"

namespace engine {

/// Where a touch is in its life. A touch is Began in the frame its finger goes down, Moved or
/// Stationary in the frames after, and Ended (lifted) or Canceled (taken away by the system) in
/// its last frame; the frame after that it is gone.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen as seen in the current frame. Positions are screen pixels measured
/// from the bottom-left corner of the screen (x right, y up).
struct Touch {
    /// Small number naming the finger for its whole life; the lowest free number is given to a new
    /// finger, so the first finger down is 0.
    int fingerId = 0;
    Vector2 position;
    /// Where the finger went down.
    Vector2 rawPosition;
    /// Movement since the previous frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/input/KeyCode.h"

namespace engine {

/// One raw input happening, as the window system or a scripted input file reports it. Both feed
/// Input::Post, so scripted input is seen exactly like real input. Positions are screen pixels
/// from the bottom-left corner, y up.
struct InputEvent {
    enum class Type {
        PointerDown,      ///< a finger touches (`pointer` names it)
        PointerMove,
        PointerUp,
        PointerCancel,    ///< the system took the touch away
        MouseButtonDown,  ///< `button`: 0 left, 1 right, 2 middle; the left button is also a touch
        MouseButtonUp,
        MouseMove,
        MouseWheel,       ///< `position` holds the scroll amount
        KeyDown,
        KeyUp,
        Text,             ///< typed text (UTF-8) in `text`
    };
    Type type = Type::PointerDown;
    /// Identifies a finger across its events (any value; the window system's finger id).
    int64_t pointer = 0;
    int button = 0;
    Vector2 position;
    KeyCode key = KeyCode::None;
    std::string text;

    static InputEvent Pointer(Type t, int64_t pointer, Vector2 pos) {
        InputEvent e;
        e.type = t;
        e.pointer = pointer;
        e.position = pos;
        return e;
    }
    static InputEvent Mouse(Type t, int button, Vector2 pos) {
        InputEvent e;
        e.type = t;
        e.button = button;
        e.position = pos;
        return e;
    }
    static InputEvent Key(Type t, KeyCode k) {
        InputEvent e;
        e.type = t;
        e.key = k;
        return e;
    }
    static InputEvent Typed(std::string s) {
        InputEvent e;
        e.type = Type::Text;
        e.text = std::move(s);
        return e;
    }
};

}  // namespace engine

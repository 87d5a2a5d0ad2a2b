/*
 * Converts between KeyCode values and their names through one table indexed by the enum value.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {
// The order must match KeyCode exactly. A missing name would leave a null pointer at the end,
// which the search in KeyCodeFromName would dereference.
constexpr std::array<const char*, static_cast<std::size_t>(KeyCode::Count)> kNames = {
    "None", "Backspace", "Tab", "Return", "Escape", "Space", "Delete", "UpArrow", "DownArrow", "RightArrow",
    "LeftArrow", "Home", "End", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

bool EqualsIgnoreCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    }
    // True only if both strings ended together: "Up" against "UpArrow" stops at the terminator and
    // 'A', so they differ.
    return *a == *b;
}
}  // namespace

const char* KeyCodeName(KeyCode key) {
    // A negative value turns into a huge index here, so the range check below catches it too.
    const auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : "None";
}

KeyCode KeyCodeFromName(const char* name) {
    if (!name) return KeyCode::None;
    for (std::size_t i = 1; i < kNames.size(); ++i) {
        if (EqualsIgnoreCase(kNames[i], name)) return static_cast<KeyCode>(i);
    }
    return KeyCode::None;
}

}  // namespace engine

/*
 * Holds one record of screen values shared by the whole process: the setters write it, and the
 * getters and the point conversion read it.
 */
#include "engine/input/Screen.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {
struct ScreenState {
    int width = 1080;
    int height = 1920;
    std::optional<Rect> safeArea;
    Vector2 origin;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
Rect Screen::safeArea() {
    const ScreenState& s = S();
    // With no area set, the rectangle is built from the current size on each call.
    return s.safeArea ? *s.safeArea : Rect(0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height));
}
float Screen::dpi() { return 96.0f; }

void Screen::SetResolution(int w, int h) {
    // Zero or negative sizes become 1.
    S().width = std::max(1, w);
    S().height = std::max(1, h);
}
void Screen::SetSafeArea(const Rect& area) { S().safeArea = area; }
void Screen::ResetSafeArea() { S().safeArea.reset(); }
void Screen::SetOutputOrigin(float x, float y) { S().origin = {x, y}; }
Vector2 Screen::outputOrigin() { return S().origin; }

Vector2 Screen::OutputToScreen(Vector2 p) {
    const ScreenState& s = S();
    // With height 1920 and origin (100, 50), the output point (150, 250) gives (50, 1720).
    return {p.x - s.origin.x, static_cast<float>(s.height) - (p.y - s.origin.y)};
}

void Screen::Reset() { S() = ScreenState{}; }

}  // namespace engine

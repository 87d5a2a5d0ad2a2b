/*
 * Compares the output's shape with the wanted aspect, keeps the side that limits the size and
 * centres the other.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScreenRect Letterbox::Fit(int width, int height, float aspect) {
    if (width <= 0 || height <= 0) return {0, 0, static_cast<float>(std::max(width, 0)), static_cast<float>(std::max(height, 0))};
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) return {0, 0, static_cast<float>(width), static_cast<float>(height)};
    double w = width, h = height;
    if (w / h > aspect) {
        // Wider than the board: bars at the sides.
        double vw = std::round(h * aspect);
        // An odd pixel goes to the far bar: 1000x1000 at 9:16 gives vw = 563 and x = 218, leaving
        // 219 on the right.
        double x = std::floor((w - vw) / 2.0);
        return {static_cast<float>(x), 0.0f, static_cast<float>(vw), static_cast<float>(h)};
    }
    double vh = std::round(w / aspect);
    double y = std::floor((h - vh) / 2.0);
    return {0.0f, static_cast<float>(y), static_cast<float>(w), static_cast<float>(vh)};
}

}  // namespace engine

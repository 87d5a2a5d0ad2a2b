/*
 * Paints an antialiased white disc or ring whose shape lives in the alpha channel alone;
 * DiscPictureSize gives the side to allocate before PaintDisc fills it.
 */
#include "engine/render/DiscPicture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

// Ten quarters are a radius of 2.5, so the side is 5 + 2 = 7.
int DiscPictureSize(int outerQuarters) { return static_cast<int>(std::ceil(outerQuarters * 0.5f)) + 2; }

void PaintDisc(int outerQuarters, int innerQuarters, int size, std::uint8_t* px, int pitchBytes) {
    const float ro = outerQuarters * 0.25f, ri = innerQuarters * 0.25f;
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        std::uint8_t* row = px + static_cast<std::size_t>(y) * pitchBytes;
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c;
            float d = std::sqrt(dx * dx + dy * dy);
            // A pixel centred exactly on the edge is half covered, giving alpha 128.
            float cover = std::clamp(ro + 0.5f - d, 0.0f, 1.0f);
            // Taking away the hole's coverage leaves the ring.
            if (innerQuarters > 0) cover -= std::clamp(ri + 0.5f - d, 0.0f, 1.0f);
            std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255.0f));
        }
    }
}

}  // namespace engine

#pragma once
#include <cstdint>

namespace engine {

/// Side in pixels of the picture of a disc of outer radius `outerQuarters` / 4: the diameter plus
/// a pixel of rim each side.
int DiscPictureSize(int outerQuarters);

/// Writes a white disc (a ring with an inner radius) antialiased analytically, the coverage of
/// each pixel from the distance of its centre to the edges, into `size` x `size` RGBA pixels.
void PaintDisc(int outerQuarters, int innerQuarters, int size, std::uint8_t* px, int pitchBytes);

}  // namespace engine

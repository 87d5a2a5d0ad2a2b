#pragma once
#include "engine/render/ScreenRect.h"

namespace engine {

/// Fitting the board's fixed aspect into an output of any shape.
class Letterbox {
public:
    /// The design aspect of the board: 9:16 portrait.
    static constexpr float kBoardAspect = 9.0f / 16.0f;
    /// The largest rectangle of `aspect` (width / height) centred in a `width` x `height` output,
    /// in whole pixels (bars left/right for a wide output, top/bottom for a tall one). An empty
    /// output or a bad aspect gives the whole output.
    static ScreenRect Fit(int width, int height, float aspect = kBoardAspect);
};

}  // namespace engine

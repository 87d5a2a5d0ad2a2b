#pragma once

namespace engine {

/// How a tween or sequence repeats when it has more than one loop.
enum class LoopType {
    /// Each loop jumps back to the start and plays forward again.
    Restart,
    /// Loops alternate forward and backward (the backward loop plays the ease in reverse).
    Yoyo,
    /// Each loop continues from where the previous one ended, adding the change again.
    Incremental,
};

}  // namespace engine

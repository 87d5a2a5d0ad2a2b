#pragma once
#include <cstdint>

namespace engine::detail {

/// A stage that waits for game time or frames (Delay, Throttle, Timer). The scheduler calls
/// Tick once per frame pump, after the frame stream, with the pump's clock and frame index.
class TimedNode {
public:
    virtual ~TimedNode() = default;
    virtual void Tick(double now, int64_t frame) = 0;
};

}  // namespace engine::detail

#pragma once

namespace engine {

/// Whether a Rigidbody2D may fall asleep when it comes to rest, and how it starts.
enum class RigidbodySleepMode2D {
    NeverSleep = 0,
    StartAwake = 1,
    StartAsleep = 2,
};

}  // namespace engine

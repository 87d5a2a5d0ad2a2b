#pragma once

namespace engine {

/// Degrees of freedom a Rigidbody2D is kept from using. Only rotation can be frozen; the
/// values match the usual bit layout so that scene files can store them as numbers.
enum class RigidbodyConstraints2D {
    None = 0,
    FreezeRotation = 4,
};

}  // namespace engine

#pragma once

namespace engine {

/// The value of a stream whose events carry no data (a click, a tick).
struct Unit {
    constexpr bool operator==(const Unit&) const = default;
};

}  // namespace engine

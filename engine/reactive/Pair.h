#pragma once

namespace engine {

/// Two consecutive values of a stream, as Pairwise emits them.
template <class T>
struct Pair {
    T Previous;
    T Current;

    bool operator==(const Pair&) const = default;
};

}  // namespace engine

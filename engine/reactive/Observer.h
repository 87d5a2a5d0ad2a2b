#pragma once

namespace engine {

/// Receives the values of a stream, then at most one completion. Streams of this library
/// never fail, so there is no error channel: bad input is logged where it is found.
template <class T>
class Observer {
public:
    virtual ~Observer() = default;
    virtual void OnNext(const T& value) = 0;
    virtual void OnCompleted() = 0;
};

}  // namespace engine

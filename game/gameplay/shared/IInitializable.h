#pragma once

namespace Script::CustomTrigger {

/// Something that can be brought back to its start-of-level state. Owners call the concrete
/// Init of the object they hold; an implementation may offer Init overloads with parameters.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    /// Back to the state the object has when a level starts.
    virtual void Init() = 0;
};

}  // namespace Script::CustomTrigger

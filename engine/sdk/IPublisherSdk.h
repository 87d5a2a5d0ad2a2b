#pragma once

namespace engine {

/// The publisher's SDK (ads, attribution and the like that a publisher ships with the game): the
/// game sets it up once, when the level manager is created. A phone build forwards to the
/// publisher's library; the desktop writes the call down; tests record it.
class IPublisherSdk {
public:
    virtual ~IPublisherSdk() = default;
    /// Sets the SDK up (returns at once; the SDK finishes on its own).
    virtual void Initialize() = 0;
};

}  // namespace engine

#pragma once
#include <functional>

namespace engine {

/// The social network SDK used for app events: initialise once, then report app activations.
class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    /// Starts initialising; `onInitComplete` runs on the main thread once it is done.
    virtual void Init(std::function<void()> onInitComplete) = 0;
    /// The app-activation event.
    virtual void ActivateApp() = 0;
};

}  // namespace engine

#pragma once
#include "engine/sdk/IPublisherSdk.h"

namespace engine {

class DesktopPublisherSdk;

/// The access point to the publisher SDK in use: the desktop stand-in unless a phone build or a
/// test installs another (not owned; it must stay alive while installed).
///
///     PublisherSdk::Initialize();
class PublisherSdk {
public:
    static IPublisherSdk& Instance();
    /// Installs `sdk`; nullptr goes back to the desktop stand-in.
    static void SetInstance(IPublisherSdk* sdk);
    /// The built-in desktop stand-in.
    static DesktopPublisherSdk& Desktop();
    /// Shorthand for Instance().Initialize().
    static void Initialize() { Instance().Initialize(); }
};

}  // namespace engine

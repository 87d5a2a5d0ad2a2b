#pragma once
#include <string>

#include "engine/sdk/IPublisherSdk.h"

namespace engine {

/// The desktop stand-in: there is no publisher library on a desktop, so every call is appended
/// as one JSON object per line to "publisher_sdk.jsonl" in the persistent data folder (looked up
/// on every call), as the analytics stand-in does: {"call": "Initialize", "frame": .., "gameTime": ..}.
class DesktopPublisherSdk : public IPublisherSdk {
public:
    void Initialize() override;
    /// The file the calls go to.
    static std::string FilePath();

private:
    bool reportedFailure_ = false;  // a failing file is reported once, not on every call
};

}  // namespace engine

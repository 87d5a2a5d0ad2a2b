#pragma once
#include <memory>

#include "engine/sdk/AnalyticsRecorder.h"
#include "engine/sdk/IFirebaseAnalytics.h"
#include "engine/sdk/IGameAnalytics.h"

namespace engine {

/// The analytics services in use. By default the desktop stand-ins, which log every call to
/// files in the persistent data folder (AnalyticsFileSink); a phone build or a test installs
/// its own.
class AnalyticsSinks {
public:
    static IFirebaseAnalytics& Firebase();
    static IGameAnalytics& GameAnalytics();
    static void SetFirebase(std::shared_ptr<IFirebaseAnalytics> service);
    static void SetGameAnalytics(std::shared_ptr<IGameAnalytics> service);
    /// Sends both services' calls to `recorder` (kept alive while installed).
    static void Use(const std::shared_ptr<AnalyticsRecorder>& recorder);
    /// Back to the desktop file stand-ins.
    static void UseDesktopFiles();
};

}  // namespace engine

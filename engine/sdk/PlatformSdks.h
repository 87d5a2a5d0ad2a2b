#pragma once
#include <memory>

#include "engine/sdk/ICrashLog.h"
#include "engine/sdk/IDependencyCheck.h"
#include "engine/sdk/ISocialSdk.h"

namespace engine {

/// The start-up SDKs in use: crash log, social SDK and the analytics platform's dependency
/// check. By default the desktop stand-ins, which record every call with SdkCallFile
/// ("sdk_crashlytics.jsonl", "sdk_facebook.jsonl", "sdk_firebase.jsonl"); a phone build or a
/// test installs its own.
class PlatformSdks {
public:
    static ICrashLog& CrashLog();
    static ISocialSdk& Social();
    static IDependencyCheck& Dependencies();
    static void SetCrashLog(std::shared_ptr<ICrashLog> service);
    static void SetSocial(std::shared_ptr<ISocialSdk> service);
    static void SetDependencies(std::shared_ptr<IDependencyCheck> service);
    /// Back to the desktop stand-ins.
    static void UseDesktop();
};

}  // namespace engine

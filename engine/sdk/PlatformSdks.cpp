/*
 * Holds the three start-up services in one lazily built struct of shared pointers and hands them
 * out by reference. The struct starts with desktop classes that write their calls through
 * SdkCallFile and answer at once. The setters put a new desktop object in place of a null
 * argument, so the getters can dereference without a check. A reference from a getter is good only
 * while that service stays installed, unless someone else shares its ownership.
 */
#include "engine/sdk/PlatformSdks.h"

#include "engine/sdk/SdkCallFile.h"

namespace engine {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a number outside the enum. With no default in the switch, compilers can
    // still warn when a new status lacks a case.
    return "UnavailableOther";
}

namespace {

class DesktopCrashLog final : public ICrashLog {
public:
    void Log(const std::string& message) override { SdkCallFile::Append("crashlytics", "Log", {{"message", message}}); }
};

// Initialises at once: the desktop has nothing to wait for.
class DesktopSocialSdk final : public ISocialSdk {
public:
    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete) override {
        SdkCallFile::Append("facebook", "Init");
        // Set before the callback runs, so a callback that asks IsInitialized() already gets true.
        initialized_ = true;
        if (onInitComplete) onInitComplete();
    }
    void ActivateApp() override { SdkCallFile::Append("facebook", "ActivateApp"); }

private:
    bool initialized_ = false;
};

// Everything is available on the desktop; the answer comes at once, on the calling thread.
class DesktopDependencyCheck final : public IDependencyCheck {
public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) override {
        SdkCallFile::Append("firebase", "CheckAndFixDependenciesAsync", {{"status", "Available"}});
        // The completion runs before this call returns, so whatever it uses must be ready
        // beforehand.
        if (completion) completion(DependencyStatus::Available);
    }
};

struct Installed {
    std::shared_ptr<ICrashLog> crashLog = std::make_shared<DesktopCrashLog>();
    std::shared_ptr<ISocialSdk> social = std::make_shared<DesktopSocialSdk>();
    std::shared_ptr<IDependencyCheck> dependencies = std::make_shared<DesktopDependencyCheck>();
};

Installed& installed() {
    static Installed s;
    return s;
}

}  // namespace

ICrashLog& PlatformSdks::CrashLog() { return *installed().crashLog; }
ISocialSdk& PlatformSdks::Social() { return *installed().social; }
IDependencyCheck& PlatformSdks::Dependencies() { return *installed().dependencies; }

void PlatformSdks::SetCrashLog(std::shared_ptr<ICrashLog> service) {
    installed().crashLog = service ? std::move(service) : std::make_shared<DesktopCrashLog>();
}
// Passing null also resets the state: the new desktop object reports IsInitialized() as false
// until Init is called again.
void PlatformSdks::SetSocial(std::shared_ptr<ISocialSdk> service) {
    installed().social = service ? std::move(service) : std::make_shared<DesktopSocialSdk>();
}
void PlatformSdks::SetDependencies(std::shared_ptr<IDependencyCheck> service) {
    installed().dependencies = service ? std::move(service) : std::make_shared<DesktopDependencyCheck>();
}
// Assigning a fresh struct drops the three held services together, including earlier desktop
// objects.
void PlatformSdks::UseDesktop() { installed() = Installed{}; }

}  // namespace engine

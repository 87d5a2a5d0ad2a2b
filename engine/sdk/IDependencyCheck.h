#pragma once
#include <functional>
#include <string>

namespace engine {

/// Outcome of the analytics platform's dependency check.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);

/// The analytics platform's asynchronous check-and-fix of its dependencies. The completion may
/// be called on another thread.
class IDependencyCheck {
public:
    virtual ~IDependencyCheck() = default;
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) = 0;
};

}  // namespace engine

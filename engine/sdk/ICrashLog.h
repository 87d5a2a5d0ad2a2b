#pragma once
#include <string>

namespace engine {

/// The crash reporter's log: lines kept with the next crash report.
class ICrashLog {
public:
    virtual ~ICrashLog() = default;
    virtual void Log(const std::string& message) = 0;
};

}  // namespace engine

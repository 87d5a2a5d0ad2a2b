#pragma once
#include <string>

namespace Moravel::Core {

/// A remote receiver of the errors and exceptions of a development build (the chat reporter).
/// The application object creates one through App::SetErrorReporterFactory and feeds it.
class IErrorReporter {
public:
    virtual ~IErrorReporter() = default;
    /// Adds a line shown in every report (title, content).
    virtual void SetupAdditionalData(const std::string& inTitle, const std::string& inContents) = 0;
    /// Reports one error or exception.
    virtual void SendToRemote(const std::string& condition, const std::string& stackTrace) = 0;
};

}  // namespace Moravel::Core

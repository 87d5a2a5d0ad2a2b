#pragma once
#include <memory>
#include <string>

#include "game/framework/core/IErrorReporter.h"
#include "game/framework/core/SlackLogger.h"
#include "game/framework/core/SlackSettings.h"

namespace Moravel::Core {

/// The chat reporter as the application object's error reporter: the device lines and every
/// error or exception the log receiver forwards go to the SlackLogger.
class SlackErrorReporter : public IErrorReporter {
public:
    explicit SlackErrorReporter(std::unique_ptr<SlackLogger> logger) : logger_(std::move(logger)) {}
    void SetupAdditionalData(const std::string& inTitle, const std::string& inContents) override {
        logger_->SetupAdditionalData(inTitle, inContents);
    }
    void SendToRemote(const std::string& condition, const std::string& stackTrace) override {
        logger_->SendToRemote(condition, stackTrace);
    }
    SlackLogger& logger() { return *logger_; }

    /// Development builds' App reports through the chat reporter configured in `env` (its
    /// routine runs on the application object). No reporter when none is configured or in a
    /// release build.
    static void Install(SlackSettings::Environment env = SlackSettings::ProcessEnvironment());

private:
    std::unique_ptr<SlackLogger> logger_;
};

}  // namespace Moravel::Core

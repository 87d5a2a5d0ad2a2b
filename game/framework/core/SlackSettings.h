#pragma once
#include <functional>
#include <optional>
#include <string>

namespace Moravel::Core {

/// Where the chat error reporter posts and with which credentials. The bot token and the channel
/// id never live in the source or the binary: they come from the environment
/// (PEGFALL_SLACK_TOKEN, PEGFALL_SLACK_CHANNEL, PEGFALL_SLACK_HOST) or, for what the environment
/// leaves out, from a JSON file outside the source tree ({"token": ..., "channel": ...,
/// "host": ...}): PEGFALL_SLACK_CONFIG names it, else $XDG_CONFIG_HOME/pegfall/slack.json, else
/// ~/.config/pegfall/slack.json. Nothing of this type is ever written to a log.
struct SlackSettings {
    /// The chat service's web API base address; https, or plain http to this machine only.
    static constexpr const char* kDefaultHost = "https://slack.com";

    std::string token;
    std::string channel;
    std::string host = kDefaultHost;

    /// Reads an environment variable; tests pass their own.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;
    static Environment ProcessEnvironment();

    /// The settings, or nothing with `why` set to a reason that names no secret: no token or
    /// channel, a token or channel with characters that cannot be sent in a header or form, a
    /// host that is not https (plain http is allowed to 127.0.0.1 and localhost only), or a
    /// configuration file that is not a JSON object.
    static std::optional<SlackSettings> Load(const Environment& env, std::string* why = nullptr);

    /// Whether `url` may receive the screenshot bytes: https, or the same scheme and host as
    /// `host` (a local test server).
    bool IsAcceptedUploadUrl(const std::string& url) const;
};

}  // namespace Moravel::Core

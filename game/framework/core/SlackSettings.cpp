/*
 * Fills the settings from the environment first and from one JSON file for whatever is still
 * empty, then checks the result, so that a caller gets either a usable set or nothing plus a
 * reason. Load drives this and stops at the first problem it meets. Nothing is cached between
 * calls, so a later Load sees changed variables or a changed file. IsAcceptedUploadUrl uses the
 * same origin parsing afterwards to compare an address with the host that was loaded.
 */
#include "game/framework/core/SlackSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Moravel::Core {

namespace {

constexpr size_t kMaxConfigBytes = 64 * 1024;

// Tokens and ids are printable ASCII without blanks, so they cannot break a header or a form.
bool IsPlainToken(const std::string& s, size_t maxLength) {
    // Bytes outside ASCII fail whether char is signed (they are negative, so not above the blank)
    // or unsigned (they are above 126).
    return !s.empty() && s.size() <= maxLength &&
           std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 127; });
}

bool IsChannelId(const std::string& s) {
    return !s.empty() && s.size() <= 32 &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// "scheme://host[:port]" of a URL, lower-cased, or empty.
std::string Origin(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    const size_t end = url.find_first_of("/?#", scheme + 3);
    std::string o = url.substr(0, end);
    std::transform(o.begin(), o.end(), o.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return o;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool IsAcceptedHost(const std::string& host) {
    const std::string o = Origin(host);
    if (o.empty() || o.find_first_of(" \t\r\n@") != std::string::npos) return false;
    if (StartsWith(o, "https://") && o.size() > 8) return true;
    for (const char* local : {"http://127.0.0.1", "http://localhost"}) {
        const size_t n = std::char_traits<char>::length(local);
        if (StartsWith(o, local) && (o.size() == n || o[n] == ':')) return true;
    }
    return false;
}

std::string ConfigPath(const SlackSettings::Environment& env) {
    // A variable that is set but empty counts as unset and the next place is tried. The first
    // non-empty one decides, even when no file exists there.
    if (auto p = env("PEGFALL_SLACK_CONFIG"); p && !p->empty()) return *p;
    if (auto x = env("XDG_CONFIG_HOME"); x && !x->empty()) return *x + "/pegfall/slack.json";
    if (auto h = env("HOME"); h && !h->empty()) return *h + "/.config/pegfall/slack.json";
    return {};
}

}  // namespace

SlackSettings::Environment SlackSettings::ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        if (const char* v = std::getenv(name.c_str())) return std::string(v);
        return std::nullopt;
    };
}

std::optional<SlackSettings> SlackSettings::Load(const Environment& env, std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<SlackSettings> {
        if (why) *why = reason;
        return std::nullopt;
    };
    SlackSettings s;
    // The default host has to go for now: take() fills only empty fields, so the file's host would
    // never be used. The default comes back below when neither source names a host.
    s.host.clear();
    if (auto v = env("PEGFALL_SLACK_TOKEN")) s.token = *v;
    if (auto v = env("PEGFALL_SLACK_CHANNEL")) s.channel = *v;
    if (auto v = env("PEGFALL_SLACK_HOST")) s.host = *v;

    // With all three values in the environment the file is never opened. If just the host is
    // missing it is read, and a malformed file then fails the load even though token and channel
    // are known.
    if (s.token.empty() || s.channel.empty() || s.host.empty()) {
        const std::string path = ConfigPath(env);
        std::ifstream in(path, std::ios::binary);
        if (in) {
            // One byte more than the limit is requested, which tells a file of exactly 65536 bytes
            // (accepted) from a longer one (65537 bytes read, refused) without reading the rest.
            std::string text(kMaxConfigBytes + 1, '\0');
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            text.resize(static_cast<size_t>(in.gcount()));
            if (text.size() > kMaxConfigBytes) return fail("the chat report configuration file is too large");
            nlohmann::json j;
            try {
                j = nlohmann::json::parse(text);
            } catch (const nlohmann::json::exception&) {
                return fail("the chat report configuration file is not JSON");
            }
            if (!j.is_object()) return fail("the chat report configuration file is not a JSON object");
            auto take = [&](const char* key, std::string& into) {
                if (into.empty() && j.contains(key) && j[key].is_string()) into = j[key].get<std::string>();
            };
            take("token", s.token);
            take("channel", s.channel);
            take("host", s.host);
        }
    }
    if (s.host.empty()) s.host = kDefaultHost;
    while (s.host.size() > 1 && s.host.back() == '/') s.host.pop_back();

    if (s.token.empty() || s.channel.empty()) return fail("no bot token or channel is configured");
    if (!IsPlainToken(s.token, 256)) return fail("the bot token holds characters that cannot be sent");
    if (!IsChannelId(s.channel)) return fail("the channel id is not a plain id");
    if (!IsAcceptedHost(s.host)) return fail("the chat host must be https (or http to this machine)");
    if (why) why->clear();
    return s;
}

bool SlackSettings::IsAcceptedUploadUrl(const std::string& url) const {
    if (url.size() > 2048 || url.find_first_of(" \t\r\n") != std::string::npos) return false;
    const std::string o = Origin(url);
    if (o.empty() || o.find('@') != std::string::npos) return false;
    if (StartsWith(o, "https://") && o.size() > 8) return true;
    return o == Origin(host);
}

}  // namespace Moravel::Core

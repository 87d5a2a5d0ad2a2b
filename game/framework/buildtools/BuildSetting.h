#pragma once
#include <memory>
#include <optional>
#include <string>

#include "game/framework/util/RecordFields.h"

namespace Moravel::BuildTools {

/// The build's settings asset: development or release build, and the few values that differ
/// between builds. Loaded once, on the first read, from the packed resources at
/// "Moravel/BuildSetting" (a JSON object with the members "_dev", "_url", "_code", "_adjust",
/// "_developer") and constant for the run. A missing or unreadable asset is logged as an error
/// and reads as a release build with empty values.
class BuildSetting {
public:
    static constexpr const char* kResourcePath = "Moravel/BuildSetting";

    /// The asset, loaded on the first call and cached.
    static const BuildSetting& singleton();

    /// Development build: the asset's "_dev", which the build writes (CMake option
    /// PEGFALL_DEV_BUILD). Nothing at run time turns a release build into a development build.
    static bool IS_DEV();
    /// Base address of the static-data server.
    static const std::string& FIREBASE_URL();
    /// The game's code (server path segment, default icon name of chat reports).
    static const std::string& CODE();
    /// The Adjust app token (not read by the game).
    static const std::string& ADJUST_KEY();
    /// The chat-service member id mentioned in error reports.
    static const std::string& DEVELOPER();

    /// Forces IS_DEV, for tests that exercise either kind of build; nullopt removes the force.
    /// The game itself never calls it.
    static void SetDevOverride(std::optional<bool> dev);
    /// Forgets the cached asset, as when the engine releases it: the next read loads it again.
    static void Unload();

    static const Util::RecordFields<BuildSetting>& Fields();

private:
    static BuildSetting Load();

    bool _dev = false;
    std::string _url;
    std::string _code;
    std::string _adjust;
    std::string _developer;

    static std::unique_ptr<BuildSetting> _instance;
    static std::optional<bool> devOverride;
};

}  // namespace Moravel::BuildTools

/*
 * Turns a picture or font path into an existing regular file, or nullopt. Absolute paths are
 * probed as given, others under the assets root, and the first match wins.
 */
#include "engine/render/AssetFile.h"

#include <filesystem>

#include "engine/storage/Resources.h"

namespace engine {

namespace fs = std::filesystem;

std::optional<std::string> AssetFile::Find(const std::string& path, std::initializer_list<const char*> extensions) {
    if (path.empty()) return std::nullopt;
    // With an error code, a failed check counts as not found instead of throwing.
    std::error_code ec;
    auto tryPath = [&](const fs::path& base) -> std::optional<std::string> {
        if (fs::is_regular_file(base, ec)) return base.string();
        for (const char* ext : extensions) {
            fs::path p = base;
            // Appends the text without a separator: "ui/a" and ".png" give "ui/a.png".
            p += ext;
            if (fs::is_regular_file(p, ec)) return p.string();
        }
        return std::nullopt;
    };
    fs::path p(path);
    if (p.is_absolute()) return tryPath(p);
    for (const auto& part : p) {
        if (part == "..") return std::nullopt;  // resource paths never leave the assets folder
    }
    return tryPath(fs::path(Resources::Root()) / p);
}

}  // namespace engine

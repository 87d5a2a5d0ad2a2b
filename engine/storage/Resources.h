#pragma once
#include <optional>
#include <string>

namespace engine {

/// The packed resources: files shipped with the build under one root folder (assets/),
/// read by path relative to it. Texts are cached after the first read (LoadText).
class Resources {
public:
    static void SetRoot(const std::string& root);
    static const std::string& Root();
    /// Full file path of a resource path; tries the path as given, then with ".json" and ".txt".
    static std::optional<std::string> Resolve(const std::string& path);
    /// The text of a resource, or nothing when it does not exist.
    static std::optional<std::string> LoadText(const std::string& path);
    /// The same text without keeping it (a cached one is still used): for scene and template
    /// files, which are wanted only while they are read into objects.
    static std::optional<std::string> ReadText(const std::string& path);
    static void ClearCache();
};

}  // namespace engine

#pragma once
#include <initializer_list>
#include <optional>
#include <string>

namespace engine {

/// Finds the file behind a picture or font path: an absolute path as given, else a resource path
/// under the assets folder, tried as written and then with each of `extensions` appended.
class AssetFile {
public:
    static std::optional<std::string> Find(const std::string& path, std::initializer_list<const char*> extensions);
};

}  // namespace engine

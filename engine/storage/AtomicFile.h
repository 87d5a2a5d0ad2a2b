#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Crash-safe whole-file writes: a killed process leaves the old file or the new one, never a
/// torn mix. Pattern: write a temporary file beside the target, fsync it, rename it over the
/// target, fsync the folder.
class AtomicFile {
public:
    /// Replaces `path` with `data`. On failure the old file is untouched and `error` (if given)
    /// says why.
    static bool Write(const std::string& path, std::string_view data, std::string* error = nullptr);
    /// The whole file, or nothing when it is missing or unreadable.
    static std::optional<std::string> Read(const std::string& path);
    /// Moves a file that could not be read aside (path + ".corrupt-<n>"), never deleting it.
    /// Returns the new name, or empty when the move failed.
    static std::string SetAside(const std::string& path);
};

}  // namespace engine

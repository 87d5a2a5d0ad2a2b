#pragma once
#include <string>
#include <string_view>

namespace Moravel::Core {

/// Whole-file texts in the persistent data folder, optionally with a Base64 file name and
/// Base64 content (UTF-16LE, as ExtensionMethod encodes). Writes are crash-safe: a killed
/// process leaves the old file or the new one.
class FileSaveUtil {
public:
    /// What TryLoad found.
    struct LoadResult {
        bool exists = false;  ///< the file is there
        bool ok = true;       ///< false: it exists but could not be read or decoded (see error)
        bool unreadable = false;  ///< it exists and could not be read at all (no permission, a folder)
        std::string text;     ///< the (decoded) content when ok
        std::string path;     ///< the full path that was looked at
        std::string error;
    };

    /// Writes `data` (or its Base64 form) as the whole file `fileName` (or its Base64 form),
    /// creating or replacing it. An empty name logs an error and writes nothing; empty data
    /// logs a warning and writes an empty file. False when nothing was written.
    static bool Save(std::string_view fileName, std::string_view data, bool useEncodeFileName, bool useEncodeData);
    /// The file's (decoded) text, or the empty text when the name is empty, the file is missing
    /// or it cannot be read or decoded (the last two are logged as errors).
    static std::string Load(std::string_view fileName, bool useEncodeFileName, bool useEncodeData);
    /// As Load, but tells a missing file from one that exists and is unreadable or not valid
    /// Base64 / UTF-16 text, so the caller can keep such a file aside. Logs nothing but the
    /// empty-name error.
    static LoadResult TryLoad(std::string_view fileName, bool useEncodeFileName, bool useEncodeData);
    /// Persistent data folder + "/" + the (encoded) name.
    static std::string PathOf(std::string_view fileName, bool useEncodeFileName);
};

}  // namespace Moravel::Core

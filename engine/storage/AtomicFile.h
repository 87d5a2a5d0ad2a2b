#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Crash-safe whole-file writes: a killed process leaves the old file or the new one, never a
/// torn mix. Pattern: write a temporary file beside the target ("<file>.tmp-<pid>", created
/// exclusively and never through a link), fsync it, rename it over the target, fsync the
/// folder. Every system call goes through FileOps, so tests can make any of them fail.
class AtomicFile {
public:
    /// Replaces `path` with `data`. False when any step failed, with `error` (if given) naming
    /// the step; the old file is then untouched, except after a failed fsync of the folder,
    /// when the new content is in place but may not survive a power cut.
    static bool Write(const std::string& path, std::string_view data, std::string* error = nullptr);
    /// Removes `path`; a missing file is not an error. The folder is synced after the removal.
    static bool Remove(const std::string& path, std::string* error = nullptr);

    /// What TryRead found.
    struct ReadResult {
        enum class Status { Ok, Missing, Unreadable };
        Status status = Status::Missing;
        std::string text;   ///< the whole file when Ok
        std::string error;  ///< why, when Unreadable ("cannot read F: Permission denied")
        bool ok() const { return status == Status::Ok; }
        bool missing() const { return status == Status::Missing; }
    };
    /// Reads the whole file, telling a missing file (nothing stored yet) from one that is there
    /// and cannot be read (no permission, a folder in its place, an I/O error).
    static ReadResult TryRead(const std::string& path);
    /// The whole file, or nothing when it is missing or unreadable.
    static std::optional<std::string> Read(const std::string& path);
    /// Moves a file that could not be read aside (path + ".corrupt-<n>"), never deleting it.
    /// Returns the new name, or empty when the move failed.
    static std::string SetAside(const std::string& path);

    /// Deletes the temporary files that killed writers left in `folder`: every
    /// "<name>.tmp-<pid>" whose process is gone. Returns how many were removed.
    static int RemoveStaleTemps(const std::string& folder);

    /// Writes that failed in this process so far, and the error of the last one (for runs that
    /// report whether everything they played was saved).
    static std::uint64_t FailureCount();
    static std::string LastFailure();
    /// Counts a write that a store refused before reaching the disk (its file could not be read).
    static void ReportRefusedWrite(const std::string& why);
};

}  // namespace engine

/*
 * Replaces, removes and reads whole files, keeping a process-wide tally of failures. Write and
 * Remove go through the installed FileOps, report errors through Fail and end by syncing the
 * folder, because a rename or unlink changes the folder rather than the file. Reading, setting
 * aside and cleaning up call the system or std::filesystem directly and leave the tally alone.
 * RemoveStaleTemps parses the temporary names that Write builds, so both must keep the same
 * format.
 */
#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/storage/FileOps.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct Failures {
    std::uint64_t count = 0;
    std::string last;
};
Failures& F() {
    static Failures f;
    return f;
}

// Takes the error number as a value because cleanup calls made before it may overwrite errno. The
// constant false lets callers return the result directly.
bool Fail(std::string* error, const std::string& what, int err) {
    const std::string text = what + ": " + std::strerror(err);
    F().count++;
    F().last = text;
    if (error) *error = text;
    return false;
}

// A bare "save.json" has no parent path and gives ".", so the folder can still be opened for
// syncing.
std::string FolderOf(const std::string& path) {
    const fs::path target(path);
    return target.has_parent_path() ? target.parent_path().string() : std::string(".");
}

bool SyncFolder(FileOps& ops, const std::string& dir, std::string* error) {
    const int dfd = ops.Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dfd < 0) return Fail(error, "cannot open the folder " + dir + " to sync it", errno);
    const bool synced = ops.Fsync(dfd) == 0;
    // Saved before Close, which may change errno.
    const int err = errno;
    ops.Close(dfd);
    return synced || Fail(error, "cannot sync the folder " + dir, err);
}

}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view data, std::string* error) {
    FileOps& ops = FileOps::Current();
    const std::string dir = FolderOf(path);
    std::error_code ec;
    // The result is not checked here: if the folder is still absent, the Open below fails and
    // reports it.
    fs::create_directories(dir, ec);
    // Beside the target, so the rename stays within one file system. With pid 42, "a.json" is
    // written as "a.json.tmp-42".
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    // Exclusive and not through a link: a planted link cannot redirect the write. A leftover
    // of our own pid (an earlier process that had it) is removed once and the create retried.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ops.Open(tmp.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && ops.Unlink(tmp.c_str()) == 0) fd = ops.Open(tmp.c_str(), kFlags, 0644);
    if (fd < 0) return Fail(error, "cannot create " + tmp, errno);
    // For failures while fd is still open; the steps after Close do their own cleanup, so fd is
    // not closed twice.
    auto abandon = [&](const std::string& what) {
        const int err = errno;
        ops.Close(fd);
        ops.Unlink(tmp.c_str());
        return Fail(error, what, err);
    };
    std::size_t done = 0;
    // A write may take fewer bytes than asked: if 4096 of 10000 go out, the next call starts at
    // offset 4096 with 5904 left. Empty data skips the loop and leaves an empty file.
    while (done < data.size()) {
        const ssize_t n = ops.Write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write " + tmp);
        }
        if (n == 0) {
            // A zero return sets no errno, and retrying it could loop forever, so it counts as an
            // I/O error.
            errno = EIO;
            return abandon("cannot write " + tmp);
        }
        done += static_cast<std::size_t>(n);
    }
    // Must come before the rename, or a power cut could leave the final name on content that never
    // reached the disk.
    if (ops.Fsync(fd) != 0) return abandon("cannot sync " + tmp);
    // Close can report a delayed write error, so it is checked while the old file is still in
    // place.
    if (ops.Close(fd) != 0) {
        const int err = errno;
        ops.Unlink(tmp.c_str());
        return Fail(error, "cannot close " + tmp, err);
    }
    if (ops.Rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ops.Unlink(tmp.c_str());
        return Fail(error, "cannot replace " + path, err);
    }
    return SyncFolder(ops, dir, error);
}

bool AtomicFile::Remove(const std::string& path, std::string* error) {
    FileOps& ops = FileOps::Current();
    if (ops.Unlink(path.c_str()) != 0) {
        // Nothing changed in the folder, so there is nothing to sync.
        if (errno == ENOENT) return true;
        return Fail(error, "cannot remove " + path, errno);
    }
    return SyncFolder(ops, FolderOf(path), error);
}

AtomicFile::ReadResult AtomicFile::TryRead(const std::string& path) {
    ReadResult r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No file, or no folder on the way: nothing was stored there.
        if (errno == ENOENT || errno == ENOTDIR) return r;
        r.status = ReadResult::Status::Unreadable;
        r.error = "cannot read " + path + ": " + std::strerror(errno);
        return r;
    }
    struct stat st {};
    // Opening a folder read-only succeeds, so the file type has to be checked separately.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : (errno ? errno : EINVAL);
        ::close(fd);
        r.status = ReadResult::Status::Unreadable;
        r.error = "cannot read " + path + ": " + (S_ISDIR(st.st_mode) ? std::string("it is a folder, not a file")
                                                                       : std::string(std::strerror(err)));
        return r;
    }
    // Read straight into the text, sized by the file (a file that grows meanwhile still reads whole).
    std::size_t used = 0;
    // The spare byte lets the end be seen without growing: a 100-byte file fills 100 of 101, and
    // the next read returns 0.
    r.text.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096);
    for (;;) {
        // Grown before reading, since a read into zero free bytes returns 0 and would pass for the
        // end of the file.
        if (used == r.text.size()) r.text.resize(r.text.size() * 2);
        const ssize_t n = ::read(fd, r.text.data() + used, r.text.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.status = ReadResult::Status::Unreadable;
            r.error = "cannot read " + path + ": " + std::strerror(errno);
            r.text.clear();
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    r.text.resize(used);
    ::close(fd);
    r.status = ReadResult::Status::Ok;
    return r;
}

std::optional<std::string> AtomicFile::Read(const std::string& path) {
    ReadResult r = TryRead(path);
    if (!r.ok()) return std::nullopt;
    return std::move(r.text);
}

// Takes the first free number from 1 to 999, so earlier copies are kept. A failed rename ends the
// search at once.
std::string AtomicFile::SetAside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(aside, ec)) continue;
        fs::rename(path, aside, ec);
        return ec ? std::string() : aside;
    }
    return {};
}

int AtomicFile::RemoveStaleTemps(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto at = name.rfind(".tmp-");
        if (at == std::string::npos || at == 0) continue;
        const std::string digits = name.substr(at + 5);
        // Nine digits at most keep the value within a 32-bit pid and stop std::stol from throwing.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::stol(digits);
        // Our own temporary file may belong to a write in progress.
        if (pid == ::getpid()) continue;
        // A writer that still runs (another instance on the same folder) keeps its file.
        if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        std::error_code rm;
        if (it->is_regular_file(rm) || it->is_symlink(rm)) {
            if (fs::remove(it->path(), rm)) ++removed;
        }
    }
    return removed;
}

std::uint64_t AtomicFile::FailureCount() { return F().count; }

std::string AtomicFile::LastFailure() { return F().last; }

void AtomicFile::ReportRefusedWrite(const std::string& why) {
    F().count++;
    F().last = why;
}

}  // namespace engine

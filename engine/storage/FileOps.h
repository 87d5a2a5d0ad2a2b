#pragma once
#include <sys/types.h>

#include <cstddef>

namespace engine {

/// The system calls through which every file write of the game goes (AtomicFile). The default
/// calls the operating system; a test installs its own to make, say, the third fsync fail, and
/// a tool can install one that writes in place to show what the crash-safe pattern prevents.
/// Each call returns what the system call would and sets errno on failure.
class FileOps {
public:
    virtual ~FileOps() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const void* data, std::size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);

    /// The operations in use (the system's unless a test installed others).
    static FileOps& Current();
    /// Installs `ops` (not owned; nullptr: the system's again).
    static void Use(FileOps* ops);
};

}  // namespace engine

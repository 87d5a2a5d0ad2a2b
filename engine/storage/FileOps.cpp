/*
 * Forwards each operation to its POSIX call unless another FileOps has been installed. Use stores
 * a bare pointer that Current looks up on each call, so an installed object must outlive its use.
 */
#include "engine/storage/FileOps.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace engine {

namespace {
FileOps*& Installed() {
    static FileOps* ops = nullptr;
    return ops;
}
}  // namespace

int FileOps::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileOps::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileOps::Fsync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::Unlink(const char* path) { return ::unlink(path); }

FileOps& FileOps::Current() {
    static FileOps system;
    FileOps* ops = Installed();
    // A null pointer selects the static default, so no setup is needed.
    return ops ? *ops : system;
}

void FileOps::Use(FileOps* ops) { Installed() = ops; }

}  // namespace engine

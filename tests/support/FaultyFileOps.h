#pragma once
// File operations that fail on purpose: the k-th call of one kind (open, write, fsync, rename,
// ...) fails with a chosen errno, everything else goes to the system. Installed for the life of
// the object.
#include <cerrno>
#include <string>

#include "engine/storage/FileOps.h"

namespace testsupport {

class FaultyFileOps final : public engine::FileOps {
public:
    enum class Kind { Open, Write, Fsync, Close, Rename, Unlink };

    /// Fails call number `k` (1-based) of `kind`; k = 0 fails nothing and only counts.
    FaultyFileOps(Kind kind, int k, int err = EIO) : kind_(kind), k_(k), err_(err) { engine::FileOps::Use(this); }
    ~FaultyFileOps() override { engine::FileOps::Use(nullptr); }
    FaultyFileOps(const FaultyFileOps&) = delete;
    FaultyFileOps& operator=(const FaultyFileOps&) = delete;

    int Open(const char* path, int flags, mode_t mode) override {
        return Hit(Kind::Open) ? -1 : engine::FileOps::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        return Hit(Kind::Write) ? -1 : engine::FileOps::Write(fd, data, size);
    }
    int Fsync(int fd) override { return Hit(Kind::Fsync) ? -1 : engine::FileOps::Fsync(fd); }
    int Close(int fd) override {
        // The descriptor is closed either way, as the system does.
        const bool fail = Hit(Kind::Close);
        const int r = engine::FileOps::Close(fd);
        return fail ? -1 : r;
    }
    int Rename(const char* from, const char* to) override {
        return Hit(Kind::Rename) ? -1 : engine::FileOps::Rename(from, to);
    }
    int Unlink(const char* path) override { return Hit(Kind::Unlink) ? -1 : engine::FileOps::Unlink(path); }

    /// Calls of the watched kind so far, and whether the failure was injected.
    int calls() const { return calls_; }
    bool fired() const { return fired_; }

    static const char* Name(Kind k) {
        switch (k) {
            case Kind::Open: return "open";
            case Kind::Write: return "write";
            case Kind::Fsync: return "fsync";
            case Kind::Close: return "close";
            case Kind::Rename: return "rename";
            case Kind::Unlink: return "unlink";
        }
        return "?";
    }

private:
    bool Hit(Kind kind) {
        if (kind != kind_) return false;
        if (++calls_ != k_) return false;
        fired_ = true;
        errno = err_;
        return true;
    }
    Kind kind_;
    int k_;
    int err_;
    int calls_ = 0;
    bool fired_ = false;
};

}  // namespace testsupport

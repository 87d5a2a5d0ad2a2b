#pragma once
#include <filesystem>
#include <system_error>

namespace pegfall::testing {

/// A test's temporary folder, removed when the holder goes. Declared before a fixture's engine,
/// it goes after the engine, so whatever the engine still writes while it shuts down goes too.
struct RemovedFolder {
    std::filesystem::path path;
    ~RemovedFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace pegfall::testing

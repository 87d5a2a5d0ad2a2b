#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace pegfall::testing {

/// A test's temporary folder, removed when the holder goes. Declared before a fixture's engine,
/// it goes after the engine, so whatever the engine still writes while it shuts down goes too.
struct RemovedFolder {
    std::filesystem::path path;

    /// A fresh, empty folder "<prefix>-<pid>-<suite>-<test>" in the temporary folder for the
    /// running test (table cases too: their "/" becomes "_"), kept in `path`.
    const std::filesystem::path& MakeForCurrentTest(const std::string& prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + name);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        std::filesystem::create_directories(path, ec);
        return path;
    }
    ~RemovedFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace pegfall::testing

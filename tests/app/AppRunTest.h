#pragma once
// A test of whole runs of the app: a temporary folder for their data, a quiet log, and the
// profile and settings store left as the next test expects them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/storage/SettingsStore.h"
#include "game/metagame/profile/User.h"

namespace pegfall::testing {

class AppRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetEchoToStderr(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "pegfall-app-XXXXXX").string();
        root = mkdtemp(pattern.data());
        engine::SettingsStore::Reload();
        Moravel::Core::User::Unload();
    }
    void TearDown() override {
        Moravel::Core::User::Unload();
        engine::Debug::SetEchoToStderr(true);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        engine::SettingsStore::Reload();
    }

    std::filesystem::path root;
};

}  // namespace pegfall::testing

#pragma once
// The real game, headless, as the level tests use it: the app's command line and set-up with a
// data folder of its own, the game scene loaded from the shipped assets, and the log captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/Debug.h"
#include "engine/storage/SettingsStore.h"
#include "game/metagame/profile/User.h"

namespace pegfall::testing {

/// One start of the game: a fresh engine over `dataDir`, as a new process would have it (the
/// settings store and the profile are read again from the folder).
inline std::unique_ptr<GameApp> StartGame(const std::filesystem::path& dataDir, uint64_t seed = 1) {
    engine::SettingsStore::Reload();
    Moravel::Core::User::Unload();
    CommandLine cl;
    cl.mode = CommandLine::Mode::Autoplay;
    cl.headless = true;
    cl.seed = seed;
    cl.dataDir = dataDir.string();
    cl.assetsDir = PEGFALL_SOURCE_ASSETS;
    auto app = std::make_unique<GameApp>(cl);
    if (!app->SetUp()) return nullptr;
    return app;
}

/// A data folder per test, removed afterwards, and every error line of the log.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetEchoToStderr(std::getenv("PEGFALL_TEST_LOG") != nullptr);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dataDir = std::filesystem::temp_directory_path() / ("pegfall-level-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        listener = engine::Debug::AddListener([this](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(text);
        });
    }

    void TearDown() override {
        app.reset();
        engine::Debug::RemoveListener(listener);
        engine::Debug::SetEchoToStderr(true);
        Moravel::Core::User::Unload();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        engine::SettingsStore::Reload();
    }

    /// Starts the game (a previous start in this test is shut down first).
    GameApp& Start(uint64_t seed = 1) {
        app.reset();
        app = StartGame(dataDir, seed);
        if (!app) ADD_FAILURE() << "the app could not be set up";
        return *app;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<GameApp> app;
    std::vector<std::string> errors;
    int listener = -1;
};

}  // namespace pegfall::testing

#pragma once
// The real app set up headless over a data folder of its own, as the benchmarks start it.
#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/storage/SettingsStore.h"
#include "game/metagame/profile/User.h"

namespace benchgame {

/// A fresh start of the game over `dataDir` (settings and profile read again), set up but not
/// running; null when the set-up failed.
inline std::unique_ptr<pegfall::GameApp> StartGame(const std::filesystem::path& dataDir,
                                                   pegfall::CommandLine::Mode mode = pegfall::CommandLine::Mode::Autoplay) {
    engine::SettingsStore::Reload();
    Moravel::Core::User::Unload();
    pegfall::CommandLine cl;
    cl.mode = mode;
    cl.headless = true;
    cl.dataDir = dataDir.string();
    cl.assetsDir = PEGFALL_SOURCE_ASSETS;
    auto app = std::make_unique<pegfall::GameApp>(cl);
    if (!app->SetUp()) return nullptr;
    return app;
}

}  // namespace benchgame

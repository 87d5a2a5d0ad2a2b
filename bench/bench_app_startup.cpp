// The start-up a player waits through, without the loader scene's 2.2 s hold: the app's set-up,
// the loader scene, the packed tables, the application object's first frames, the game scene
// and its frames up to the first playable one (the shooter wears the profile's skins). Headless
// frames are fixed 1/60 s of game time and take no real time of their own, so the wall time
// measured here is the loading work; a player sees 2.2 s + this.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "bench/BenchGame.h"
#include "app/GameApp.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/SettingsStore.h"
#include "game/framework/buildtools/BuildSetting.h"
#include "game/framework/statics/Helper.h"
#include "game/framework/statics/IParser.h"
#include "game/framework/statics/Parser.h"
#include "game/gameplay/shooter/BallShooter.h"
#include "game/metagame/profile/User.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<pegfall::GameApp> SetUpGame(const fs::path& dataDir) {
    return benchgame::StartGame(dataDir, pegfall::CommandLine::Mode::Play);
}

bool Playable() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    if (!s || s->name() != "GameScene") return false;
    for (engine::GameObject* go : s->AllObjects()) {
        if (auto* b = go->GetComponent<Script::BallShooter>(); b && b->isUserReady) return true;
    }
    return false;
}

// From nothing to the first playable frame of the game scene (a fresh device, then one that
// has its profile already: argument 1).
void BM_StartToFirstPlayableFrame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    const fs::path dir = fs::temp_directory_path() / "pegfall-bench-startup";
    const bool returning = state.range(0) == 1;
    fs::remove_all(dir);
    fs::create_directories(dir);
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!returning) {
            fs::remove_all(dir);
            fs::create_directories(dir);
        }
        Moravel::Statics::Helper::Reset();
        state.ResumeTiming();
        auto app = SetUpGame(dir);
        if (!app || !engine::SceneManager::LoadSceneNow("Loader")) {
            state.SkipWithError("the game could not start");
            break;
        }
        frames = 0;
        while (!Playable() && frames < 600) {
            app->engine().Frame(1.0f / 60.0f);
            ++frames;
        }
        if (!Playable()) {
            state.SkipWithError("the game scene never became playable");
            break;
        }
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    engine::Debug::SetFilter(engine::LogType::Exception);
    state.counters["frames"] = frames;
    fs::remove_all(dir);
}
BENCHMARK(BM_StartToFirstPlayableFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// Only the packed tables: version list, the three tables, parsed into the store.
void BM_LoadPackedTables(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    auto app = SetUpGame(fs::temp_directory_path() / "pegfall-bench-tables");
    Moravel::BuildTools::BuildSetting::SetDevOverride(false);
    for (auto _ : state) {
        Moravel::Statics::Helper::Init(std::make_unique<Moravel::Statics::Parser>());
        bool ok = false;
        Moravel::Statics::Helper::Load([&](bool r) { ok = r; });
        benchmark::DoNotOptimize(ok);
    }
    Moravel::BuildTools::BuildSetting::SetDevOverride(std::nullopt);
}
BENCHMARK(BM_LoadPackedTables)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

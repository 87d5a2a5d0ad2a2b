#include "app/GameApp.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/Autoplay.h"
#include "app/LevelCheck.h"
#include "app/Replay.h"
#include "app/RunRecord.h"
#include "app/StateHash.h"
#include "app/BuildList.h"
#include "app/Soak.h"
#include "app/GameTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/net/WebRequests.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/storage/Json.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SceneFile.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/framework/core/SlackErrorReporter.h"
#include "game/framework/buildtools/BuildSetting.h"
#include "game/metagame/profile/User.h"

#ifndef PEGFALL_SOURCE_ASSETS
#define PEGFALL_SOURCE_ASSETS "assets"
#endif

namespace pegfall {

using engine::WebRequests;

namespace fs = std::filesystem;

namespace {

// The packed resources: --assets, else assets/ beside the program, else the source tree's.
std::string FindAssets(const std::string& requested) {
    if (!requested.empty()) return requested;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& p : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"}) {
            if (fs::is_directory(p / "scenes", ec)) return p.string();
        }
    }
    return PEGFALL_SOURCE_ASSETS;
}

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

}  // namespace

GameApp::GameApp(CommandLine commandLine) : cl_(std::move(commandLine)) {}

GameApp::~GameApp() {
    engine_.reset();
    engine::Debug::OpenFile("");
}

bool GameApp::SetUp() {
    using namespace engine;
    if (!cl_.logFile.empty() && !Debug::OpenFile(cl_.logFile)) {
        std::fprintf(stderr, "pegfall: cannot write the log file %s\n", cl_.logFile.c_str());
        return false;
    }
    if (!cl_.dataDir.empty()) Application::SetPersistentDataPath(cl_.dataDir);
    SettingsStore::Reload();
    const std::string assets = FindAssets(cl_.assetsDir);
    {
        // Said once, plainly, before anything tries to read from it.
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(assets) / "scenes" / "BuildList.json", ec)) {
            std::fprintf(stderr, "pegfall: the assets folder %s was not found%s\n", assets.c_str(),
                         fs::is_directory(assets, ec) ? " (it has no scenes/BuildList.json)" : "");
            return false;
        }
    }
    Resources::SetRoot(assets);
    Random::InitState(cl_.seed);

    engine_ = std::make_unique<Engine>();
    windowed_ = !cl_.headless && HasDisplay();
    if (!cl_.headless && !windowed_ && cl_.screenshotFile.empty() && cl_.mode == CommandLine::Mode::Play) {
        std::fprintf(stderr,
                     "pegfall: no display, so the game runs headless and shows nothing; add --screenshot FILE.png "
                     "(and --at SECONDS) to see a frame, or see README for a window under Xvfb\n");
    }

    EngineRuntime::Install(*engine_);
    InputSystem* input = InputSystem::Install(*engine_);
    input_ = input;
    UiSystem::Install(*engine_);
    WindowOptions wo;
    wo.headless = !windowed_;
    wo.width = cl_.screenWidth;
    wo.height = cl_.screenHeight;
    if (!RenderSystem::Install(*engine_, wo)) Debug::LogError("No video output could be opened; running without drawing");
    // A headless run has no one to hear it: no sound device, nothing mixed and no clip made,
    // while every sound still keeps its limits and goes to the log (AudioSystem::listening).
    AudioOptions ao;
    ao.headless = !windowed_;
    ao.openDevice = windowed_;
    AudioSystem::Install(*engine_, ao);
    if (input && !cl_.inputFile.empty() && !input->LoadScript(cl_.inputFile)) return false;
    if (!cl_.screenshotFile.empty() && cl_.screenshotAt) Screenshot::Request(cl_.screenshotFile, *cl_.screenshotAt);

    RegisterGameTypes();
    // Development builds report errors to the team's chat when it is configured.
    Moravel::Core::SlackErrorReporter::Install();
    SceneFile::Install();
    return LoadBuildList();
}

bool GameApp::LoadFirstScene() {
    const std::string first = cl_.scene.empty() ? engine::SceneManager::BuildList().front() : cl_.scene;
    return engine::SceneManager::LoadSceneNow(first) != nullptr;
}

int GameApp::RunFrames() {
    using namespace engine;
    using Clock = std::chrono::steady_clock;
    const float fixedFrame = 1.0f / 60.0f;
    int64_t frames = 0;
    // --record: the input as it arrives and every frame's length; written when the run ends.
    std::optional<RunRecord> record;
    std::optional<InputRecorder> recorder;
    if (!cl_.recordFile.empty()) {
        record.emplace();
        record->kind = "play";
        record->seed = cl_.seed;
        record->scene = cl_.scene;
        record->screenWidth = cl_.screenWidth;
        record->screenHeight = cl_.screenHeight;
        record->dataFiles = recordedData_;
        recorder.emplace();
    }
    auto last = Clock::now();
    for (;;) {
        if (Application::quitRequested()) break;
        if (cl_.frames && frames >= *cl_.frames) break;
        if (cl_.seconds && Time::time >= *cl_.seconds - 1e-6) break;
        if (!windowed_) {
            // Headless runs without a budget stop after their screenshot, or after a minute.
            const bool timedShot = !cl_.screenshotFile.empty() && cl_.screenshotAt;
            if (!cl_.frames && !cl_.seconds && (timedShot ? Time::time > *cl_.screenshotAt + 0.05 : Time::time >= 60.0)) {
                break;
            }
            // Game time stands still while the game is paused: a headless run also ends a minute
            // of frames after its game-time budget would have.
            const double budget = cl_.seconds ? *cl_.seconds : (timedShot ? *cl_.screenshotAt : 60.0);
            if (!cl_.frames && Time::unscaledTime > budget + 60.0) break;
        }
        if (windowed_) {
            const auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            engine_->Frame(dt);
            if (record) record->AddFrame(dt);
            // With vsync the present already paces us; without it, keep to about 60 fps.
            const auto spent = Clock::now() - now;
            const auto budget = std::chrono::microseconds(16'000);
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        } else {
            // Headless frames take microseconds: while a web request runs, give the network up
            // to a frame's length of real time between frames, as a windowed run would.
            if (WebRequests::RunningCount() > 0) WebRequests::WaitForActivity(16);
            engine_->Frame(fixedFrame);
            if (record) record->AddFrame(fixedFrame);
        }
        ++frames;
    }
    if (record) {
        record->events = recorder->events();
        record->result = Summary(frames);
        record->hash = HashToHex(GameStateHash());
        recorder.reset();
    }
    const bool shot = FinishScreenshot();
    std::printf("pegfall: %s, %s\n", Summary(frames).c_str(), windowed_ ? "windowed" : "headless");
    if (record) {
        std::printf("state hash: %s\n", record->hash.c_str());
        std::string error;
        if (!record->Save(cl_.recordFile, error)) {
            std::fprintf(stderr, "pegfall: the run could not be recorded: %s\n", error.c_str());
            return 1;
        }
    }
    if (const int failed = SceneManager::FailedLoadCount(); failed > 0) {
        std::fprintf(stderr, "pegfall: %d scene load(s) failed (see the log)\n", failed);
        return 1;
    }
    return shot ? 0 : 1;
}

bool GameApp::FinishScreenshot() {
    using namespace engine;
    if (cl_.screenshotFile.empty() || !engine_) return true;
    if (!cl_.screenshotAt) {
        // The last frame: drawn once more, without moving the game on.
        Screenshot::Request(cl_.screenshotFile, Time::time);
        engine_->Frame(0.0f);
    }
    for (const Screenshot::Result& r : Screenshot::results()) {
        if (r.path == cl_.screenshotFile) {
            if (r.ok) return true;
            std::fprintf(stderr, "pegfall: the screenshot %s could not be written\n", cl_.screenshotFile.c_str());
            return false;
        }
    }
    std::fprintf(stderr, "pegfall: the screenshot %s was not taken: the run ended at %.2f s of game time, before --at %.2f\n",
                 cl_.screenshotFile.c_str(), Time::time, cl_.screenshotAt.value_or(Time::time));
    return false;
}

std::string GameApp::Summary(int64_t frames) {
    using namespace engine;
    const Scene* s = SceneManager::GetActiveScene();
    char buf[256];
    std::snprintf(buf, sizeof buf, "%lld frames, %.2f s of game time, scene \"%s\"", static_cast<long long>(frames), Time::time,
                  s ? s->name().c_str() : "(none)");
    return buf;
}

bool GameApp::RunRecordedFrames(int64_t frames, const std::function<float(int64_t)>& frameLength) {
    if (!LoadFirstScene()) return false;
    for (int64_t i = 0; i < frames && !engine::Application::quitRequested(); ++i) engine_->Frame(frameLength(i));
    return true;
}

#if defined(__SANITIZE_ADDRESS__)
#define PEGFALL_CHECKED_TEARDOWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer) || __has_feature(memory_sanitizer)
#define PEGFALL_CHECKED_TEARDOWN 1
#endif
#endif

bool GameApp::MayEndWithoutTeardown() const {
#ifdef PEGFALL_CHECKED_TEARDOWN
    return false;
#else
    // A batch plays many engines and tears each down; a lone run's process ends with its result.
    return cl_.mode == CommandLine::Mode::Autoplay && cl_.batchFile.empty() && WebRequests::RunningCount() == 0;
#endif
}

void GameApp::EndNow(int code) {
    if (engine::AudioSystem* audio = engine::AudioSystem::Current()) audio->FlushLog();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    engine::Debug::OpenFile("");  // closes the log file
    std::_Exit(code);
}

int GameApp::Run() {
    if (cl_.mode == CommandLine::Mode::Autoplay) return Autoplay::Run(*this);
    if (cl_.mode == CommandLine::Mode::Replay) return Replay::Run(cl_);
    if (cl_.mode == CommandLine::Mode::CheckLevels) return LevelCheck::Run(cl_);
    if (cl_.mode == CommandLine::Mode::Soak) return Soak::Run(*this);
    if (!SetUp()) return 1;
    if (!cl_.recordFile.empty()) {
        RunRecord snapshot;
        snapshot.SnapshotDataFolder(engine::Application::persistentDataPath());
        recordedData_ = snapshot.dataFiles;
    }
    if (!LoadFirstScene()) return 1;
    const int rc = RunFrames();
    // Quitting writes what changed in the profile since its last write.
    Moravel::Core::User::Save();
    return rc;
}

}  // namespace pegfall

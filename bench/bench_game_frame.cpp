// A whole frame of the shipped game scene with the ball registry at its cap (750): the level is
// started, balls are poured in at the top of the board through the level manager until 750 are
// live, and then one more every frame, so the registry trims its oldest ball every frame as in a
// long pour. Each timed iteration is one 1/60 s Engine::Frame (input, physics steps, every
// component and system, and the drawing when on) followed, in the same run, by one step of the
// naive bare Box2D loop of bench_physics at 750 balls; the counters give both medians and 95th
// percentiles (wall time, ms) and their ratio.
//
//   BM_GameFrame/render:1   software renderer at 540 x 960, the headless output, every frame
//   BM_GameFrame/render:0   no drawing (as headless runs and autoplay go)
//   BM_GameFrameWindow      the window path (SDL's OpenGL renderer), skipped without a display
//
// Memory (resident set, MB; see README "Figures"): peak_rss_mb is the whole process's peak so far,
// which takes in Google Benchmark, the shared libraries' pages (about 27 MB of it) and every case
// run before in the same process. The case's own figures: start_rss_mb before its app is made,
// loaded_rss_mb with the game scene loaded and no ball poured, cap_peak_rss_mb the peak up to the
// cap and the two seconds of trickle (the game alone), case_peak_rss_mb the peak over the whole
// case, the bench's bare Box2D board of 750 balls included. Each case starts by handing back
// what the cases before it freed and resetting the kernel's peak (where /proc allows it).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "bench/BareBox2DBoard.h"
#include "bench/BenchMode.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/IEngineSystem.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/SettingsStore.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/metagame/profile/User.h"

namespace {

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

constexpr int kCap = 750;
constexpr float kFrame = 1.0f / 60.0f;
const int kTimedFrames = benchmode::Count(300, 3);
const int kBareWarmup = benchmode::Count(400, 20);

double WallMs(WallClock::time_point a, WallClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A line of /proc/self/status in MB ("VmRSS" now, "VmHWM" the peak); -1 where there is none.
double StatusMb(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1.0;
    char line[256];
    double mb = -1.0;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            mb = std::atof(line + n + 1) / 1024.0;
            break;
        }
    }
    std::fclose(f);
    return mb;
}

double g_processPeakMb = 0.0;  // the process's peak over the cases run so far

// Gives the heap that earlier cases freed back to the system and restarts the kernel's peak
// (VmHWM) from the present size, so that a case's peak is its own. False where the peak
// cannot be reset: the case's peak is then the process's.
bool RestartPeakRss() {
    g_processPeakMb = std::max(g_processPeakMb, PeakRssMb());
    malloc_trim(0);
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

/// Posts a tap (down in one frame, up in the next) when the frame's input is read.
class StartTap final : public engine::IEngineSystem {
public:
    static constexpr int kOrder = -999;  // just after the InputSystem, before every component hook
    void Queue(engine::Vector2 at) {
        pending_.push_back(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerDown, 7, at));
        pending_.push_back(engine::InputEvent::Pointer(engine::InputEvent::Type::PointerUp, 7, at));
    }
    void OnPollInput() override {
        if (pending_.empty()) return;
        engine::Input::Post(pending_.front());
        pending_.erase(pending_.begin());
    }

private:
    std::vector<engine::InputEvent> pending_;
};

class GameBoard {
public:
    ~GameBoard() {
        app_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    bool Start(bool windowed, std::string& error) {
        dir_ = fs::temp_directory_path() / ("pegfall-bench-frame-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::SettingsStore::Reload();
        Moravel::Core::User::Unload();
        pegfall::CommandLine cl;
        cl.mode = pegfall::CommandLine::Mode::Autoplay;
        cl.headless = !windowed;
        cl.dataDir = dir_.string();
        cl.assetsDir = PEGFALL_SOURCE_ASSETS;
        app_ = std::make_unique<pegfall::GameApp>(cl);
        if (!app_->SetUp()) {
            error = "the app could not be set up";
            return false;
        }
        if (windowed && !app_->windowed()) {
            error = "no window could be opened";
            return false;
        }
        manager_ = pegfall::Autoplay::OpenGameScene(*app_, error);
        if (!manager_) return false;
        // Started by a tap on the waiting board, as a player starts: that also takes the waiting
        // screen and the title overlay away, which a pour is never drawn under.
        auto finger = std::make_unique<StartTap>();
        StartTap& tap = *finger;
        app_->engine().AdoptSystem(std::move(finger), StartTap::kOrder);
        tap.Queue({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.45f});
        for (int i = 0; i < 30 && !running(); ++i) app_->engine().Frame(kFrame);
        if (!running()) {
            error = "the tap on the waiting board did not start the level";
            return false;
        }
        app_->engine().Frame(kFrame);
        render_ = engine::RenderSystem::Current();
        return true;
    }

    void SetDrawing(bool on) {
        if (render_) render_->SetRenderEveryFrame(on);
    }
    bool drawing() const { return render_ != nullptr; }

    int LiveBalls() const {
        int n = 0;
        for (const auto& b : manager_->BallList()) n += b && b->gameObject()->activeInHierarchy();
        return n;
    }

    /// Pours (ten a frame up to the cap, then one), then runs one frame.
    void Frame() {
        const int pour = LiveBalls() < kCap ? 10 : 1;
        if (const engine::Camera* cam = engine::Camera::main()) {
            for (int i = 0; i < pour; ++i) {
                const engine::Vector3 at = cam->ViewportToWorldPoint({x_(rng_), 0.85f, 0.0f});
                manager_->InstantiateBall({at.x, at.y, 0.0f}, true, {});
            }
        }
        app_->engine().Frame(kFrame);
    }

    bool running() const { return manager_->gameState->CurrentState.Value() == CustomEvent::GlobalGameState::GameState::Running; }

private:
    fs::path dir_;
    std::unique_ptr<pegfall::GameApp> app_;
    Script::PegfallManager* manager_ = nullptr;
    engine::RenderSystem* render_ = nullptr;
    std::mt19937 rng_{20261225u};
    std::uniform_real_distribution<float> x_{0.15f, 0.85f};
};

void RunFrames(benchmark::State& state, bool windowed, bool drawing) {
    engine::Debug::SetEchoToStderr(false);
    if (windowed) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            state.SkipWithError("no display (run under Xvfb: xvfb-run -s '-screen 0 540x960x24')");
            engine::Debug::SetEchoToStderr(true);
            return;
        }
        // The frame's work is timed, not the wait for the display's refresh.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    }
    const bool ownPeak = RestartPeakRss();
    const double startRss = StatusMb("VmRSS");
    auto board = std::make_unique<GameBoard>();
    std::string error;
    if (!board->Start(windowed, error)) {
        state.SkipWithError(error.c_str());
        engine::Debug::SetEchoToStderr(true);
        return;
    }
    board->SetDrawing(drawing);
    const double loadedRss = StatusMb("VmRSS");
    // Up to the cap, then two seconds of the steady trickle.
    for (int i = 0; i < benchmode::Count(600, 5) && board->LiveBalls() < kCap; ++i) board->Frame();
    for (int i = 0; i < benchmode::Count(120, 2); ++i) board->Frame();
    const double capPeak = ownPeak ? StatusMb("VmHWM") : PeakRssMb();

    benchboard::BareBoard bare(kCap);
    for (int i = 0; i < kBareWarmup; ++i) bare.Step();

    std::vector<double> frameMs, bareMs;
    int fewest = kCap, most = 0;
    double gameAwake = 0, gameDynamic = 0;
    engine::PhysicsWorld2D* const gameWorld = engine::Physics2D::existingWorld();
    const uint64_t firstStep = gameWorld ? gameWorld->stepCount() : 0;
    benchboard::ContactKinds gameKinds, bareKinds;
    for (auto _ : state) {
        const auto t0 = WallClock::now();
        board->Frame();
        const auto t1 = WallClock::now();
        bare.Step();
        const auto t2 = WallClock::now();
        frameMs.push_back(WallMs(t0, t1));
        bareMs.push_back(WallMs(t1, t2));
        if (engine::PhysicsWorld2D* world = engine::Physics2D::existingWorld()) {
            gameKinds.Add(world->box2d());
            for (const b2Body* b = world->box2d().GetBodyList(); b; b = b->GetNext()) {
                if (b->GetType() != b2_dynamicBody || !b->IsEnabled()) continue;
                gameDynamic += 1;
                gameAwake += b->IsAwake();
            }
        }
        bareKinds.Add(bare.world());
        const int live = board->LiveBalls();
        fewest = std::min(fewest, live);
        most = std::max(most, live);
    }
    const double frameMedian = Percentile(frameMs, 0.5), bareMedian = Percentile(bareMs, 0.5);
    state.counters["frame_median_ms"] = frameMedian;
    state.counters["frame_p95_ms"] = Percentile(frameMs, 0.95);
    state.counters["frame_max_ms"] = Percentile(frameMs, 1.0);
    state.counters["bare_median_ms"] = bareMedian;
    state.counters["bare_p95_ms"] = Percentile(bareMs, 0.95);
    state.counters["ratio"] = bareMedian > 0 ? frameMedian / bareMedian : 0.0;
    state.counters["frames_over_3x"] =
        static_cast<double>(std::count_if(frameMs.begin(), frameMs.end(), [&](double ms) { return ms > 3.0 * bareMedian; }));
    // What each world holds per step: Box2D's contacts by kind and the awake balls' mean speed.
    const double frames = std::max<double>(1.0, static_cast<double>(frameMs.size()));
    for (const auto& [prefix, k] : {std::pair<std::string, const benchboard::ContactKinds*>{"game_", &gameKinds}, {"bare_", &bareKinds}}) {
        state.counters[prefix + "ball_ball_touching"] = k->ballBallTouching / frames;
        state.counters[prefix + "ball_ball_apart"] = k->ballBallApart / frames;
        state.counters[prefix + "ball_solid_touching"] = k->ballSolidTouching / frames;
        state.counters[prefix + "ball_solid_apart"] = k->ballSolidApart / frames;
        state.counters[prefix + "ball_sensor"] = k->ballSensor / frames;
        state.counters[prefix + "ball_speed"] = k->speed / frames;
    }
    // Fixed steps of 0.02 s in frames of 1/60 s: 0.83 a frame on average.
    state.counters["game_steps_per_frame"] = gameWorld ? static_cast<double>(gameWorld->stepCount() - firstStep) / frames : 0.0;
    state.counters["game_dynamic_bodies"] = gameDynamic / frames;
    state.counters["game_awake_bodies"] = gameAwake / frames;
    state.counters["balls_min"] = fewest;
    state.counters["balls_max"] = most;
    state.counters["still_running"] = board->running() ? 1 : 0;
    g_processPeakMb = std::max(g_processPeakMb, PeakRssMb());
    state.counters["peak_rss_mb"] = g_processPeakMb;
    state.counters["start_rss_mb"] = startRss;
    state.counters["loaded_rss_mb"] = loadedRss;
    state.counters["cap_peak_rss_mb"] = capPeak;
    state.counters["case_peak_rss_mb"] = ownPeak ? StatusMb("VmHWM") : PeakRssMb();
    board.reset();
    engine::Debug::SetEchoToStderr(true);
}

void BM_GameFrame(benchmark::State& state) { RunFrames(state, false, state.range(0) != 0); }
BENCHMARK(BM_GameFrame)
    ->ArgName("render")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(kTimedFrames)
    ->Repetitions(benchmode::Count(3, 1))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_GameFrameWindow(benchmark::State& state) { RunFrames(state, true, true); }
BENCHMARK(BM_GameFrameWindow)->Iterations(kTimedFrames)->Repetitions(benchmode::Count(3, 1))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

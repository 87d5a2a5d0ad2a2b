// Frame cost of the render module on the software renderer at 540 x 960 (the headless path):
// 750 moving balls with trails, 200 two-layer pins and 30 world texts, drawn through the real
// RenderSystem (clear, sorted world pass, present). The counter median_ms is the median of the
// per-frame times of a run. BM_RenderWindowed measures the same scene in a real window when a
// display is available (for example under Xvfb).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMode.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"
#include "engine/storage/Resources.h"

namespace {

using namespace engine;

// Fixed time step, used both for the ball positions and for Engine::Frame, so motion and trail
// ageing advance equally per frame however slow the machine is.
constexpr float kFrame = 1.0f / 60.0f;

// Fills the current scene and animates it. The vectors hold plain pointers that nothing here
// deletes, so the scene's objects must outlive the calls to Move.
struct BenchScene {
    std::vector<GameObject*> balls;
    std::vector<TextMesh*> texts;
    // Counts calls to Move and is its only clock: Build uses 0, the 30 warm-up frames 1 to 30, and
    // the first timed frame 31.
    int frame = 0;

    void Build(int ballCount, int pinCount, int textCount) {
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform()->SetPosition({0, 0, -10});
        auto* cam = camGo->AddComponent<Camera>();
        cam->orthographicSize = 8.0f;
        cam->backgroundColor = Color::FromBytes(22, 28, 44);

        auto rim = Material::Create(Color::white());
        auto face = Material::Create(Color::FromBytes(90, 110, 160));
        const int cols = 20;
        for (int i = 0; i < pinCount; ++i) {
            GameObject* pin = GameObject::Create("Pin");
            // Integer division gives the row, and odd rows shift by half a column. Pin 19 lands at
            // x 4.16, y 5; pin 20 starts the next row at x -3.98, y 4.
            float x = -4.2f + (i % cols) * 0.44f + ((i / cols) % 2 ? 0.22f : 0.0f);
            float y = 5.0f - (i / cols) * 1.0f;
            pin->transform()->SetPosition({x, y, 0});
            auto* mr = pin->AddComponent<MeshRenderer>();
            mr->size = {0.16f, 0.16f};
            mr->SetSharedMaterials({rim, face});
        }
        const Color colors[] = {Color::FromBytes(255, 82, 82), Color::FromBytes(255, 196, 0),
                                Color::FromBytes(76, 217, 100), Color::FromBytes(64, 156, 255)};
        // One material per colour, shared by every fourth ball. The trail takes its colour from
        // the same i % 4, so ball 5 and its trail both use entry 1.
        std::vector<std::shared_ptr<Material>> mats;
        for (const auto& c : colors) mats.push_back(Material::Create(c));
        for (int i = 0; i < ballCount; ++i) {
            GameObject* ball = GameObject::Create("Ball");
            auto* mr = ball->AddComponent<MeshRenderer>();
            mr->size = {0.22f, 0.22f};
            mr->SetSharedMaterials({mats[i % 4]});
            mr->sortingOrder = 2;
            auto* trail = ball->AddComponent<TrailRenderer>();
            trail->time = 0.3f;
            trail->startWidth = 0.16f;
            trail->endWidth = 0.0f;
            trail->startColor = Color{colors[i % 4].r, colors[i % 4].g, colors[i % 4].b, 0.8f};
            trail->endColor = Color{colors[i % 4].r, colors[i % 4].g, colors[i % 4].b, 0.0f};
            trail->minVertexDistance = 0.1f;
            trail->sortingOrder = 1;
            balls.push_back(ball);
        }
        for (int i = 0; i < textCount; ++i) {
            GameObject* go = GameObject::Create("Text");
            go->transform()->SetPosition({-3.5f + (i % 6) * 1.4f, -5.5f - (i / 6) * 0.5f, 0});
            auto* tm = go->AddComponent<TextMesh>();
            tm->fontSize = 3;
            tm->text = "<size=4>" + std::to_string(i * 7) + "</size>/30";
            texts.push_back(tm);
        }
        // Must come after both vectors are filled: the balls have no position until this call, and
        // frame 0 also triggers the first text update.
        Move();
    }

    // Balls swirl over the board in a deterministic pattern; texts change every 10 frames.
    void Move() {
        const float t = frame * kFrame;
        for (size_t i = 0; i < balls.size(); ++i) {
            // The phase offset spreads the balls along the curve, within 4 units sideways and 7 up
            // or down. At t = 0 ball 10 has phase 3.7 and sits near (-2.12, -6.97).
            float phase = static_cast<float>(i) * 0.37f;
            float x = 4.0f * std::sin(t * 0.9f + phase);
            float y = 7.0f * std::sin(t * 0.6f + phase * 1.3f);
            balls[i]->transform()->SetPosition({x, y, 0});
        }
        // Only one frame in ten changes the strings, so that cost hardly shows in the median. The
        // modulo keeps numbers to two digits: at frame 30, text 5 reads 8.
        if (frame % 10 == 0) {
            for (size_t i = 0; i < texts.size(); ++i)
                texts[i]->text = "<size=4>" + std::to_string((frame / 10 + static_cast<int>(i)) % 100) + "</size>/30";
        }
        ++frame;
    }
};

// Shared body of the three benchmarks. The library may call it several times while it settles the
// iteration count, and each call builds a new engine and scene outside the timed loop.
void RunScene(benchmark::State& state, bool headless, bool antialias) {
    Debug::SetEchoToStderr(false);
    Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
    if (!headless) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            state.SkipWithError("no display (run under Xvfb: xvfb-run -s '-screen 0 540x960x24')");
            return;
        }
    }
    Engine engine;
    SceneManager::CreateScene("Bench");
    WindowOptions o;
    o.headless = headless;
    // With vsync on, presenting could wait for the display's refresh, and the times would show
    // that wait instead of the drawing cost.
    o.vsync = false;
    RenderSystem* sys = RenderSystem::Install(engine, o);
    if (!sys) {
        state.SkipWithError("no output");
        return;
    }
    sys->SetRenderEveryFrame(true);
    sys->renderer().SetAntialiasing(antialias);
    BenchScene scene;
    scene.Build(750, 200, 30);
    // 30 frames are 0.5 s of game time, longer than the 0.3 s trail life, so timing starts with a
    // steady trail load.
    for (int i = 0; i < 30; ++i) {  // trails grow to full length first
        scene.Move();
        engine.Frame(kFrame);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        // The sample covers moving the balls and changing texts as well as the engine's frame, but
        // not the push_back below.
        auto t0 = std::chrono::steady_clock::now();
        scene.Move();
        engine.Frame(kFrame);
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    // Takes the upper middle value for an even count, such as index 2 of 4. With no samples the
    // counter is left out.
    if (!ms.empty()) state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["triangles"] = static_cast<double>(sys->renderer().trianglesThisFrame());
    state.SetLabel(sys->window().rendererName());
    Debug::SetEchoToStderr(true);
}

void BM_RenderSoftware750Balls(benchmark::State& state) { RunScene(state, true, true); }
BENCHMARK(BM_RenderSoftware750Balls)->Unit(benchmark::kMillisecond)->MinTime(benchmode::MinTime(3.0));

// Same scene as the benchmark above with antialiasing off, so the gap between the two medians is
// the cost of antialiasing.
void BM_RenderSoftware750BallsNoAA(benchmark::State& state) { RunScene(state, true, false); }
BENCHMARK(BM_RenderSoftware750BallsNoAA)->Unit(benchmark::kMillisecond)->MinTime(benchmode::MinTime(2.0));

void BM_RenderWindowed750Balls(benchmark::State& state) { RunScene(state, false, true); }
BENCHMARK(BM_RenderWindowed750Balls)->Unit(benchmark::kMillisecond)->MinTime(benchmode::MinTime(3.0));

}  // namespace

BENCHMARK_MAIN();

// Frame time of a board in a chain reaction at the ball cap (750): a shooter pours a ball every
// 0.1 s, a rainbow bomb (re-armed every second once burst) releases 30 balls, a x3 multiplier
// splits them and three x2 modifiers grow them into bombs that burst into more balls. Balls pile
// up on a floor between two walls, so the registry sits at its cap and trims the oldest ball on
// every new one. Each iteration is one 1/60 s frame of the real engine, headless; the figures
// are the median, 95th percentile and worst frame, the share of frames over 1/60 s, the live
// ball count, the balls made per second and the scene's objects at the end (live balls, pooled
// spares, zones). The bursts let their balls out through the game's release queue (a share of
// balls a frame over all bursts, every burst its full count): burst_share is that share,
// burst_balls_waiting_max the most balls that waited their turn at once, burst_balls_released
// and burst_balls_asked what the bursts of the measured frames released and asked for.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/BenchMode.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/gameplay/BoardTypes.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/ball/BallReleaseQueue.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/triggers/TriggerTypes.h"
#include "game/triggers/obstacles/RainbowBomb.h"
#include "game/triggers/passthrough/BallModifier.h"
#include "game/triggers/passthrough/BallMultiplyer.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr int kCap = 750;
constexpr float kFrame = 1.0f / 60.0f;

GameObject* Zone(const char* name, const Vector3& at, Vector2 size, const char* label) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    go->layer = engine::Layers::NameToLayer("Multiplyer");
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    GameObject* text = GameObject::Create("Label");
    text->transform()->SetParent(go->transform(), false);
    text->AddComponent<engine::TextMesh>()->text = label;
    return go;
}

class ChainBoard {
public:
    ChainBoard() {
        engine::Random::InitState(7);
        engine::EngineRuntime::Install(engine);
        auto& reg = engine::TypeRegistry::Global();
        engine::EngineRuntime::RegisterEngineTypes(reg);
        RegisterGameplayCoreTypes(reg);
        RegisterGameplayBoardTypes(reg);
        RegisterTriggerTypes(reg);
        engine::SceneManager::CreateScene("Bench");

        auto rim = engine::Material::Create({0.2f, 0.2f, 0.2f, 1.0f});
        auto face = engine::Material::Create(engine::Color::white());
        GameObject* ball = GameObject::Create("BallTemplate");
        ball->SetActive(false);
        ball->layer = engine::Layers::NameToLayer("Ball");
        ball->tag = "Ball";
        ball->AddComponent<engine::Rigidbody2D>();
        ball->AddComponent<engine::CircleCollider2D>()->SetRadius(0.15f);
        ball->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({rim, face});
        ball->AddComponent<DefaultNamespace::Ball>()->colorMaterialIndex = 1;

        GameObject* m = GameObject::Create("Manager");
        m->SetActive(false);
        manager = m->AddComponent<Script::PegfallManager>();
        manager->ballPrefab = engine::ObjectTemplate(ball);
        manager->BallLimitCount = kCap;
        manager->isHapticOn = true;
        Script::PegfallManager::Instance = manager;

        auto wall = [](const Vector3& at, Vector2 size) {
            GameObject* go = GameObject::Create("Wall");
            go->transform()->SetPosition(at);
            go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        };
        wall({0.0f, -12.0f, 0.0f}, {14.0f, 1.0f});
        wall({-7.0f, 0.0f, 0.0f}, {1.0f, 26.0f});
        wall({7.0f, 0.0f, 0.0f}, {1.0f, 26.0f});

        GameObject* bombObject = Zone("Rainbow", {0.0f, 9.0f, 0.0f}, {1.0f, 1.0f}, "1");
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetParent(bombObject->transform(), false);
        model->AddComponent<engine::MeshRenderer>();
        bomb = bombObject->AddComponent<Script::CustomTrigger::RainbowBomb>();
        const auto& mats = {engine::Color::red(), engine::Color::green(), engine::Color::blue(), engine::Color::yellow()};
        engine::Json matPaths = engine::Json::array();
        for (const engine::Color& c : mats) {
            const std::string path = "mat/" + std::to_string(matPaths.size());
            fields.Asset(path, engine::Material::Create(c));
            matPaths.push_back(path);
        }
        fields.Object("model", model);
        Set(*bomb, "model", "model");
        Set(*bomb, "modelRenderer", "model");
        Set(*bomb, "ballOnHitCount", 1);
        Set(*bomb, "randomColorMats", matPaths);
        bombObject->SetActive(true);

        GameObject* multi = Zone("x3", {0.0f, 6.0f, 0.0f}, {12.0f, 0.5f}, "x3");
        multi->AddComponent<Script::CustomTrigger::BallMultiplyer>()->multiplyer = 3;
        multi->SetActive(true);
        for (float y : {3.0f, 0.0f, -3.0f}) {
            GameObject* up = Zone("x2", {0.0f, y, 0.0f}, {12.0f, 0.5f}, "x2");
            up->AddComponent<Script::CustomTrigger::BallModifier>()->scaleModifier = 2.0f;
            up->SetActive(true);
        }
    }

    ~ChainBoard() { Script::PegfallManager::Instance = nullptr; }

    /// One frame of play: the shooter's shot when due, the bomb re-armed when due, the engine.
    void Step() {
        if (frame % 6 == 0) manager->InstantiateBall({0.0f, 11.0f, 0.0f}, true);
        if (frame % 60 == 0 && bomb->IsBroken()) bomb->Init();
        engine.RunFrames(1, kFrame);
        ++frame;
    }

    /// Balls in play: registered, handed out by the pool, each object once (a pooled ball that
    /// came back has a second entry).
    int LiveBalls() const {
        std::unordered_set<const GameObject*> live;
        for (const auto& h : manager->BallList()) {
            if (h && engine::ObjectPool::IsSpawned(h->gameObject())) live.insert(h->gameObject());
        }
        return static_cast<int>(live.size());
    }

    engine::Engine engine;
    Script::PegfallManager* manager = nullptr;
    Script::CustomTrigger::RainbowBomb* bomb = nullptr;
    int frame = 0;

private:
    // Sets an editor-only field through the registry, as a scene file would.
    class Fields final : public engine::FieldReadContext {
    public:
        Fields& Object(const std::string& id, GameObject* go) {
            objects[id] = go;
            return *this;
        }
        Fields& Asset(const std::string& path, std::shared_ptr<engine::DataAsset> a) {
            assets[path] = std::move(a);
            return *this;
        }
        const engine::TypeRegistry& registry() const override { return engine::TypeRegistry::Global(); }
        GameObject* FindObject(const std::string& id, const std::string&, std::string& error) override {
            auto it = objects.find(id);
            if (it == objects.end()) error = "no object " + id;
            return it == objects.end() ? nullptr : it->second;
        }
        std::shared_ptr<engine::DataAsset> LoadAsset(const std::string& path, std::string& error) override {
            auto it = assets.find(path);
            if (it == assets.end()) error = "no asset " + path;
            return it == assets.end() ? nullptr : it->second;
        }
        engine::ObjectTemplate LoadTemplate(const std::string& path, std::string& error) override {
            error = "no templates here: " + path;
            return {};
        }
        std::unordered_map<std::string, GameObject*> objects;
        std::unordered_map<std::string, std::shared_ptr<engine::DataAsset>> assets;
    };
    void Set(engine::Object& target, const std::string& field, const engine::Json& value) {
        const auto& reg = engine::TypeRegistry::Global();
        const auto* type = reg.FindFor(target);
        const auto* info = type ? reg.FindField(*type, field) : nullptr;
        std::string error;
        if (!info || !info->read(target, value, fields, error)) {
            engine::Debug::LogError("bench_chain_reaction: cannot set " + field + ": " + error);
        }
    }
    Fields fields;
};

void BM_ChainReactionAtCap(benchmark::State& state) {
    auto board = std::make_unique<ChainBoard>();
    // Warm up until the registry runs against its cap (at most 60 s of game time).
    for (int i = 0; i < benchmode::Count(3600, 30) && board->LiveBalls() < kCap * 9 / 10; ++i) board->Step();
    const int64_t madeBefore = board->manager->ballIndexTest;
    const DefaultNamespace::BallReleaseQueue::Totals burstsBefore = DefaultNamespace::BallReleaseQueue::Count();

    std::vector<double> frameMs;
    frameMs.reserve(static_cast<std::size_t>(state.max_iterations));
    int fewest = kCap;
    int most = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        board->Step();
        const auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        frameMs.push_back(seconds * 1000.0);
        const int live = board->LiveBalls();
        fewest = std::min(fewest, live);
        most = std::max(most, live);
    }

    std::sort(frameMs.begin(), frameMs.end());
    auto at = [&](double q) { return frameMs[static_cast<std::size_t>(q * static_cast<double>(frameMs.size() - 1))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = frameMs.back();
    // Frames over the 60 fps budget, in per cent of all frames.
    const auto over = std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 1000.0 / 60.0; });
    state.counters["over_budget_pct"] = 100.0 * static_cast<double>(over) / static_cast<double>(frameMs.size());
    state.counters["balls_min"] = fewest;
    state.counters["balls_max"] = most;
    state.counters["scene_objects"] = static_cast<double>(engine::SceneManager::GetActiveScene()->AllObjects().size());
    const DefaultNamespace::BallReleaseQueue::Totals bursts = DefaultNamespace::BallReleaseQueue::Count();
    state.counters["burst_share"] = DefaultNamespace::BallReleaseQueue::ballsPerFrame;
    state.counters["burst_balls_waiting_max"] = bursts.mostWaiting;
    state.counters["burst_balls_asked"] = static_cast<double>(bursts.asked - burstsBefore.asked);
    state.counters["burst_balls_released"] = static_cast<double>(bursts.released - burstsBefore.released);
    state.counters["balls_made_per_s"] =
        static_cast<double>(board->manager->ballIndexTest - madeBefore) / (static_cast<double>(frameMs.size()) * kFrame);
}
// 1800 frames: 30 s of game time at the cap.
BENCHMARK(BM_ChainReactionAtCap)->Iterations(benchmode::Count(1800, 3))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// A headless game scene in code for the level-manager tests: shared assets, a clear checker,
// level maps, a ball template and the manager, over the real engine stepped frame by frame,
// with a fresh data folder, a seeded random source and the log captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/storage/SettingsStore.h"
#include "engine/render/VirtualCamera.h"
#include "game/gameplay/BoardTypes.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/chains/ChainManager.h"
#include "game/gameplay/moving/CinemachineShaker.h"
#include "game/gameplay/shared/FloatVariable.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/level/LevelMapManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/shared/GameEventListener.h"
#include "game/metagame/profile/User.h"
#include "game/triggers/clear/GameClearCheckerByBallWeight.h"
#include "tests/game/gameplay/EditorFields.h"
#include "tests/support/RemovedFolder.h"

/// The physics components the ball template needs, registered so that the object pool's copies
/// carry them. Stands in until engine/physics registers its own types; re-registering the same
/// type under the same name only replaces these fields.
inline void RegisterBallPhysicsTypes(engine::TypeRegistry& r) {
    if (r.Find("Rigidbody2D") && r.Find("CircleCollider2D")) return;
    using engine::Rigidbody2D;
    using engine::CircleCollider2D;
    r.Component<Rigidbody2D>("Rigidbody2D")
        .Property<float>("gravityScale", [](const Rigidbody2D& b) { return b.gravityScale(); },
                         [](Rigidbody2D& b, float v) { b.SetGravityScale(v); })
        .Property<float>("mass", [](const Rigidbody2D& b) { return b.mass(); },
                         [](Rigidbody2D& b, float v) { b.SetMass(v); });
    r.Component<CircleCollider2D>("CircleCollider2D")
        .Property<float>("radius", [](const CircleCollider2D& c) { return c.radius(); },
                         [](CircleCollider2D& c, float v) { c.SetRadius(v); });
}

class PegfallTestWorld : public ::testing::Test {
protected:
    using GameState = CustomEvent::GlobalGameState::GameState;

    void SetUp() override {
        dataDir = dataDirRemoval.MakeForCurrentTest("pegfall-level");
        engine::Application::SetPersistentDataPath(dataDir.string());
        engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
        engine::SettingsStore::Reload();
        Moravel::Core::User::Unload();
        engine::Random::InitState(20261223);
        engine::Debug::SetEchoToStderr(std::getenv("PEGFALL_TEST_LOG") != nullptr);
        logListener = engine::Debug::AddListener(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                logs.push_back(text);
                if (type == engine::LogType::Error) errors.push_back(text);
            });
        engine::EngineRuntime::Install(engine);
        RegisterGameplayCoreTypes(engine::TypeRegistry::Global());
        RegisterGameplayBoardTypes(engine::TypeRegistry::Global());
        RegisterBallPhysicsTypes(engine::TypeRegistry::Global());
        engine::SceneManager::CreateScene("GameScene");
    }

    void TearDown() override {
        engine::Debug::RemoveListener(logListener);
        engine::Debug::SetEchoToStderr(true);
        engine::Time::timeScale = 1.0f;
        Moravel::Core::User::Unload();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    /// Settings of one map: `balls` to shoot, goals 50 / 100 / 150.
    std::shared_ptr<LevelSettings> MakeSettings(const std::string& name, int balls) {
        auto s = std::make_shared<LevelSettings>();
        s->SetAssetPath("data/" + name);
        s->ballLimit = std::make_shared<IntVariable>();
        s->ballLimit->InitialValue = balls;
        s->ballLimit->RuntimeValue = balls;
        return s;
    }

    /// Builds the board with `mapCount` maps (the manager wakes last, as it would in a scene
    /// whose references are all set). `beforeWake` may change the manager's fields first.
    void Build(int mapCount = 1, int balls = 10, int successStar = 3) {
        // The camera with its shaker, and the chains under the board, 6 units apart.
        auto* cam = engine::GameObject::Create("VirtualCamera");
        camera = cam->AddComponent<engine::VirtualCamera>();
        camera->followOffset = {1.0f, 4.0f, -10.0f};
        camera->fieldOfView = 50.0f;
        cam->AddComponent<CameraUtil::CinemachineShaker>();
        for (int i = 0; i < chainCount; ++i) {
            auto* chainObject = engine::GameObject::Create("Chain" + std::to_string(i));
            chainObject->transform()->SetPosition({0.0f, -6.0f * static_cast<float>(i + 1), 0.0f});
            chainObject->SetActive(false);
            auto* chain = chainObject->AddComponent<ChainManager>();
            chain->isFirstLine = i == 0;
            chain->scoreValue = score;
            chainObject->SetActive(true);
            sceneChains.push_back(chain);
        }

        auto* goal = engine::GameObject::Create("Goal");
        goal->SetActive(false);
        checker = goal->AddComponent<Script::CustomTrigger::GameClearCheckerByBallWeight>();
        EditorFields fields;
        fields.Asset("data/Level", levelData);
        fields.Set(*checker, "globalLevelData", "data/Level");
        fields.Set(*checker, "successStar", successStar);
        goal->SetActive(true);

        mapParent = engine::GameObject::Create("Maps");
        for (int i = 0; i < mapCount; ++i) {
            auto* map = engine::GameObject::Create("Map" + std::to_string(i));
            map->transform()->SetParent(mapParent->transform());
            auto* lmm = map->AddComponent<Script::LevelMapManager>();
            lmm->setting = MakeSettings("Level_" + std::to_string(i), balls);
            maps.push_back(map);
        }

        ballTemplate = engine::GameObject::Create("BallTemplate");
        ballTemplate->SetActive(false);
        ballTemplate->tag = "Ball";
        ballTemplate->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0.0f);
        ballTemplate->AddComponent<engine::CircleCollider2D>()->SetRadius(0.1f);
        ballTemplate->AddComponent<DefaultNamespace::Ball>();

        auto* go = engine::GameObject::Create("PegfallManager");
        go->SetActive(false);
        manager = go->AddComponent<Script::PegfallManager>();
        manager->gameState = gameState;
        manager->globalLevelData = levelData;
        manager->successEvent = successEvent;
        manager->failEvent = failEvent;
        manager->gotoFirstUIEvent = gotoFirstUIEvent;
        manager->clearCheckGuage = checker;
        manager->levelMapParent = mapParent;
        manager->ballPrefab = engine::ObjectTemplate(ballTemplate);
        manager->camera = camera;
        for (ChainManager* c : sceneChains) manager->chains.emplace_back(c);
        if (beforeWake) beforeWake(*manager);
        go->SetActive(true);

        ListenTo(successEvent, successCount);
        ListenTo(failEvent, failCount);
        engine.RunFrames(1);  // Start
    }

    /// Counts the raises of `event`.
    void ListenTo(const std::shared_ptr<CustomEvent::GameEvent>& event, int& counter) {
        auto* go = engine::GameObject::Create("Listener");
        go->SetActive(false);
        auto* l = go->AddComponent<CustomEvent::GameEventListener>();
        l->gameEvent = event;
        l->response.AddListener([&counter] { ++counter; });
        go->SetActive(true);
    }

    GameState State() const { return gameState->CurrentState.Value(); }

    /// A registered ball at `x`, moving at `velocity` (no gravity, so it keeps that speed).
    DefaultNamespace::Ball* AddBall(float x, engine::Vector2 velocity = {}) {
        auto* b = manager->InstantiateBall({x, 0.0f, 0.0f}, false);
        if (!b) return nullptr;
        b->cachedRigidBody2D->SetGravityScale(0.0f);
        b->cachedRigidBody2D->SetVelocity(velocity);
        return b;
    }

    /// Puts `total` on the clear checker as if balls of that weight had reached it.
    void Weigh(float total) {
        auto* b = engine::GameObject::Create("Weight")->AddComponent<DefaultNamespace::Ball>();
        b->score = total;
        checker->TriggerEnterByRaycast(b, {});
    }

    /// Starts the level and uses up the allowance, then runs until the state changes.
    void StartAndUseUpBalls() {
        manager->OnGameStart();
        engine.RunFrames(1);
        manager->levelSettings->ballLimit->RuntimeValue = 0;
        engine.RunUntil([this] { return State() == GameState::CheckingClearOrNot; }, 10);
        ASSERT_EQ(State(), GameState::CheckingClearOrNot);
        checkingSince = engine::Time::time;
    }

    /// Game seconds since the state became CheckingClearOrNot.
    double SinceChecking() const { return engine::Time::time - checkingSince; }

    bool Logged(const std::string& prefix) const {
        return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    int CountLogged(const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(logs.begin(), logs.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    pegfall::testing::RemovedFolder dataDirRemoval;  // before the engine: removed after it
    engine::Engine engine;
    std::filesystem::path dataDir;
    int logListener = 0;
    std::vector<std::string> logs;
    std::vector<std::string> errors;

    std::shared_ptr<CustomEvent::GlobalGameState> gameState = std::make_shared<CustomEvent::GlobalGameState>();
    std::shared_ptr<PlayingLevelData> levelData = std::make_shared<PlayingLevelData>();
    std::shared_ptr<CustomEvent::GameEvent> successEvent = std::make_shared<CustomEvent::GameEvent>();
    std::shared_ptr<CustomEvent::GameEvent> failEvent = std::make_shared<CustomEvent::GameEvent>();
    std::shared_ptr<CustomEvent::GameEvent> gotoFirstUIEvent = std::make_shared<CustomEvent::GameEvent>();
    std::shared_ptr<FloatVariable> score = std::make_shared<FloatVariable>();
    std::function<void(Script::PegfallManager&)> beforeWake;
    /// Chains the board gets; the first is a first-line chain.
    int chainCount = 1;
    std::vector<ChainManager*> sceneChains;
    engine::VirtualCamera* camera = nullptr;

    Script::CustomTrigger::GameClearCheckerByBallWeight* checker = nullptr;
    engine::GameObject* mapParent = nullptr;
    std::vector<engine::GameObject*> maps;
    engine::GameObject* ballTemplate = nullptr;
    Script::PegfallManager* manager = nullptr;
    int successCount = 0;
    int failCount = 0;
    double checkingSince = 0.0;
};

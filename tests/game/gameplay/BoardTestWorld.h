#pragma once
#include "tests/support/RemovedFolder.h"
// A headless board for the input, chain, pin, moving-part, theme and camera-shake tests: the
// real engine (streams, tweens, pool, physics) stepped frame by frame, pointer input posted at
// the start of chosen frames, a fresh data folder, a seeded random source, haptics recorded and
// the log captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/IEngineSystem.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/TrailRenderer.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/sdk/Haptics.h"
#include "engine/sdk/HapticsRecorder.h"
#include "engine/storage/SettingsStore.h"
#include "game/framework/buildtools/BuildSetting.h"
#include "game/gameplay/BoardTypes.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/level/LevelMapManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/metagame/profile/User.h"

/// Posts queued pointer events at the start of the next frame, after the input system began it.
class PointerFeed final : public engine::IEngineSystem {
public:
    void OnPollInput() override {
        for (const auto& e : pending) engine::Input::Post(e);
        pending.clear();
    }
    std::vector<engine::InputEvent> pending;
};

class BoardTestWorld : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = dataDirRemoval.MakeForCurrentTest("pegfall-board");
        engine::Application::SetPersistentDataPath(dataDir.string());
        engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
        engine::SettingsStore::Reload();
        Moravel::Core::User::Unload();
        Moravel::BuildTools::BuildSetting::SetDevOverride(false);
        engine::Random::InitState(424242);
        engine::Input::Reset();
        engine::Screen::Reset();
        engine::Debug::SetEchoToStderr(false);
        logListener = engine::Debug::AddListener([this](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors.push_back(text);
        });
        engine::Haptics::SetInstance(&haptics);
        engine::EngineRuntime::Install(engine);
        engine::InputSystem::Install(engine)->SetPollWindowEvents(false);
        engine.AddSystem(&feed, engine::InputSystem::kOrder + 1);
        engine::EngineRuntime::RegisterEngineTypes(engine::TypeRegistry::Global());
        RegisterBoardEngineTypes(engine::TypeRegistry::Global());
        RegisterGameplayCoreTypes(engine::TypeRegistry::Global());
        RegisterGameplayBoardTypes(engine::TypeRegistry::Global());
        engine::SceneManager::CreateScene("GameScene");
    }

    void TearDown() override {
        engine.RemoveSystem(&feed);
        engine::Haptics::SetInstance(nullptr);
        engine::Debug::RemoveListener(logListener);
        engine::Debug::SetEchoToStderr(true);
        engine::Input::Reset();
        engine::Time::timeScale = 1.0f;
        Moravel::BuildTools::BuildSetting::SetDevOverride(std::nullopt);
        InputManager::levelSettings = nullptr;
        Moravel::Core::User::Unload();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    /// Pooled balls are copies made through the type registry, so the engine components of a ball
    /// must be registered for the copies to have them. Until the engine registers its physics and
    /// render types itself, the ones the board uses are registered here (fields are not copied).
    static void RegisterBoardEngineTypes(engine::TypeRegistry& registry) {
        if (!registry.Find("Rigidbody2D")) registry.Component<engine::Rigidbody2D>("Rigidbody2D");
        if (!registry.Find("CircleCollider2D")) registry.Component<engine::CircleCollider2D>("CircleCollider2D");
        if (!registry.Find("TrailRenderer")) registry.Component<engine::TrailRenderer>("TrailRenderer");
        if (!registry.Find("BoxCollider2D")) registry.Component<engine::BoxCollider2D>("BoxCollider2D");
        if (!registry.Find("HingeJoint2D")) registry.Component<engine::HingeJoint2D>("HingeJoint2D");
    }

    // ---- pointer (screen pixels, origin bottom-left), delivered at the next frame ----
    void Down(float x, float y = 300.0f) { Post(engine::InputEvent::Type::PointerDown, x, y); }
    void Move(float x, float y = 300.0f) { Post(engine::InputEvent::Type::PointerMove, x, y); }
    void Up(float x, float y = 300.0f) { Post(engine::InputEvent::Type::PointerUp, x, y); }
    void Post(engine::InputEvent::Type type, float x, float y) {
        feed.pending.push_back(engine::InputEvent::Pointer(type, 0, {x, y}));
    }

    void Frame() { engine.RunFrames(1); }
    /// Runs frames until `seconds` of game time have passed.
    void RunFor(float seconds) { engine.RunFor(seconds); }

    engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }

    /// A level manager with one level map allowing `balls` shots and a pooled ball template
    /// (no gravity, a trail on a child). Not started yet: the next frame starts it.
    Script::PegfallManager* MakeManager(int balls) {
        settings = std::make_shared<LevelSettings>();
        settings->SetAssetPath("data/Level_0");
        settings->ballLimit = std::make_shared<IntVariable>();
        settings->ballLimit->InitialValue = balls;
        settings->ballLimit->RuntimeValue = balls;

        auto* maps = Make("Maps");
        Make("Map0", maps)->AddComponent<Script::LevelMapManager>()->setting = settings;

        ballTemplate = Make("BallTemplate");
        ballTemplate->SetActive(false);
        ballTemplate->tag = "Ball";
        ballTemplate->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0.0f);
        ballTemplate->AddComponent<engine::CircleCollider2D>()->SetRadius(0.1f);
        Make("Trail", ballTemplate)->AddComponent<engine::TrailRenderer>();
        ballTemplate->AddComponent<DefaultNamespace::Ball>();

        auto* managerGo = Make("PegfallManager");
        managerGo->SetActive(false);
        manager = managerGo->AddComponent<Script::PegfallManager>();
        manager->gameState = gameState;
        manager->globalLevelData = std::make_shared<PlayingLevelData>();
        manager->levelMapParent = maps;
        manager->ballPrefab = engine::ObjectTemplate(ballTemplate);
        managerGo->SetActive(true);
        return manager;
    }

    bool ErrorLogged(const std::string& part) const {
        for (const auto& e : errors) {
            if (e.find(part) != std::string::npos) return true;
        }
        return false;
    }

    using GameState = CustomEvent::GlobalGameState::GameState;

    pegfall::testing::RemovedFolder dataDirRemoval;  // before the engine: removed after it
    engine::Engine engine;
    PointerFeed feed;
    std::shared_ptr<CustomEvent::GlobalGameState> gameState = std::make_shared<CustomEvent::GlobalGameState>();
    std::shared_ptr<LevelSettings> settings;
    engine::GameObject* ballTemplate = nullptr;
    Script::PegfallManager* manager = nullptr;
    engine::HapticsRecorder haptics;
    std::filesystem::path dataDir;
    int logListener = 0;
    std::vector<std::string> errors;
};

/*
 * Gives a test a running game in three stages. `SetUp` points the global services at per-test
 * state and opens an empty scene, `Build` fills that scene and steps one frame, and the test then
 * drives it with `Tap`, `Weigh` or direct writes to the shared values, stepping `engine` to see
 * the effect. The values and events are shared pointers handed to both the gameplay objects and
 * the screens, which is how one side sees the other. `Find`, `Tap`, `Panel`, `PanelsOn` and
 * `Weigh` use pointers that `Build` sets, so they must come after it. `TearDown` resets the global
 * state that would otherwise reach the next test.
 */
#pragma once
// A headless game scene in code for the in-game screen tests: the level manager with its maps
// and clear checker, the input manager, the UI input dispatcher and the screens as the default
// builder wires them, over the real engine stepped frame by frame. Taps go through scripted
// input and the dispatcher, as a finger's would. Each test gets a fresh data folder, a test
// analytics recorder, a hand-stepped wall clock and the log captured.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/sdk/AnalyticsSinks.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SceneFile.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/framework/buildtools/BuildSetting.h"
#include "game/framework/core/Analytics.h"
#include "game/gameplay/BoardTypes.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/level/LevelMapManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/metagame/profile/User.h"
#include "game/metagame/uiframework/UiFrameworkTypes.h"
#include "game/metagame/views/MetagameViewTypes.h"
#include "game/triggers/clear/GameClearCheckerByBallWeight.h"
#include "game/ui/ingame/InGameScreenBuilder.h"
#include "game/ui/ingame/InGameUiTypes.h"
#include "game/ui/ingame/Loading.h"
#include "game/ui/ingame/UIManager.h"

class InGameUiWorld : public ::testing::Test {
protected:
    using GameState = CustomEvent::GlobalGameState::GameState;

    // The new data path is set before the settings are reloaded and the user unloaded, so that
    // neither carries on with values from an earlier test's folder. A derived fixture that
    // overrides this must call it first, since it also creates the scene.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pegfall-screens-XXXXXX").string();
        // `mkdtemp` replaces the X characters in place, so it needs a writable buffer, and it
        // creates the folder under a name not yet in use.
        dataDir = mkdtemp(pattern.data());
        engine::Application::SetPersistentDataPath(dataDir);
        engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
        engine::SettingsStore::Reload();
        Moravel::Core::User::Unload();
        engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
        // A fixed seed gives each test the same random sequence, whatever ran before it.
        engine::Random::InitState(7);
        engine::Screen::Reset();
        engine::Input::Reset();
        // A static member, so it would otherwise still hold the level of an earlier test.
        InputManager::levelSettings = nullptr;
        // An explicit false, as opposed to the `nullopt` that `TearDown` puts back. Tests of the
        // debug panel set it to true before `Build()`.
        Moravel::BuildTools::BuildSetting::SetDevOverride(false);

        engine::Debug::SetEchoToStderr(false);
        // The callback captures `this`, so `TearDown` must remove it before the fixture is
        // destroyed. Error lines land in both lists, `logs` and `errors`.
        logListener = engine::Debug::AddListener([this](const std::string& text, const std::string&, engine::LogType type) {
            logs.push_back(text);
            if (type == engine::LogType::Error) errors.push_back(text);
        });

        engine::AnalyticsSinks::Use(recorder);
        Moravel::Core::Analytics::Reset();
        // Both clocks read `now` at the time of the call, so a test moves time by changing that
        // member. They capture `this` as well and are taken back in `TearDown`.
        Moravel::Core::Analytics::SetClock([this] { return now; });
        UIManager::SetClock([this] { return now; });

        engine::EngineRuntime::Install(engine);
        input = engine::InputSystem::Install(engine);
        // With window events off, input comes from the scripts that `Tap` sets.
        input->SetPollWindowEvents(false);
        engine::UiSystem::Install(engine);
        // The registry is filled before scene files are installed, so the component types are
        // known by the time a scene such as "Title" or "Loading" is read.
        auto& registry = engine::TypeRegistry::Global();
        engine::EngineRuntime::RegisterEngineTypes(registry);
        RegisterGameplayCoreTypes(registry);
        RegisterGameplayBoardTypes(registry);
        RegisterInGameUiTypes(registry);
        RegisterUiFrameworkTypes(registry);   // the "Title" overlay's views
        RegisterMetagameViewTypes(registry);
        engine::SceneFile::Install();
        engine::SceneManager::CreateScene("GameScene");
    }

    // Mirrors `SetUp`: the callbacks that capture the fixture go first, then the remaining global
    // state, and the data folder last.
    void TearDown() override {
        Loading::Hide();
        UIManager::SetClock(nullptr);
        Moravel::Core::Analytics::SetClock(nullptr);
        Moravel::Core::Analytics::Reset();
        engine::AnalyticsSinks::UseDesktopFiles();
        Moravel::BuildTools::BuildSetting::SetDevOverride(std::nullopt);
        engine::Debug::RemoveListener(logListener);
        engine::Debug::SetEchoToStderr(true);
        // Time scale is static, so a test that ends with it changed, for example while paused,
        // would otherwise slow or stop the next one.
        engine::Time::timeScale = 1.0f;
        InputManager::levelSettings = nullptr;
        Moravel::Core::User::Unload();
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test. The settings are reloaded after the removal, so this test's stored
        // values are not read back.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        engine::SettingsStore::Reload();
    }

    /// Settings of one map named `name` (the asset's name) with `balls` to shoot.
    static std::shared_ptr<LevelSettings> MakeSettings(const std::string& name, int balls = 10) {
        // Each call makes its own ball count, so shooting on one map leaves the others alone.
        // Initial and runtime values are both set, so the count is right even before anything
        // copies one to the other.
        auto s = std::make_shared<LevelSettings>();
        s->SetAssetPath("data/" + name);
        s->ballLimit = std::make_shared<IntVariable>();
        s->ballLimit->InitialValue = balls;
        s->ballLimit->RuntimeValue = balls;
        return s;
    }

    /// The board: maps named `mapNames` (and one CPI test map), the goal, the input manager, the
    /// level manager, the dispatcher and the screens; then one frame (Start, the title overlay).
    void Build(const std::vector<std::string>& mapNames = {"Level_1", "Level_2", "Level_3"}) {
        // Made without looking for an existing one, so a test that already has a dispatcher must
        // destroy it before calling `Build()`.
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

        auto* goal = engine::GameObject::Create("Goal");
        checker = goal->AddComponent<Script::CustomTrigger::GameClearCheckerByBallWeight>();

        auto* maps = engine::GameObject::Create("Maps");
        for (const std::string& n : mapNames) AddMap(maps, n);
        auto* cpiMaps = engine::GameObject::Create("CpiMaps");
        AddMap(cpiMaps, "Cpi_1");

        auto* shooter = engine::GameObject::Create("Shooter");
        auto* inputGo = engine::GameObject::Create("InputManager");
        // The object is off while the component is added, so that its fields are filled in before
        // `SetActive(true)` lets it wake. The level manager below is handled the same way.
        inputGo->SetActive(false);
        inputManager = inputGo->AddComponent<InputManager>();
        inputManager->gameState = gameState;
        inputManager->scoreValue = scoreValue;
        inputManager->ballShooter = shooter;
        inputGo->SetActive(true);

        auto* go = engine::GameObject::Create("PegfallManager");
        go->SetActive(false);
        manager = go->AddComponent<Script::PegfallManager>();
        manager->gameState = gameState;
        manager->globalLevelData = levelData;
        manager->successEvent = successEvent;
        manager->failEvent = failEvent;
        manager->gotoFirstUIEvent = gotoFirstUIEvent;
        // The same checker that `Weigh` feeds, so weight put on the goal by a test reaches the
        // manager's clear check.
        manager->clearCheckGuage = checker;
        manager->levelMapParent = maps;
        manager->cpiTestLevelMapParent = cpiMaps;
        go->SetActive(true);

        // The screens get the very events and level data the manager holds. Copies would compile
        // too, but an event raised on one side would no longer reach listeners on the other.
        Script::UI::InGameScreenAssets assets;
        assets.globalLevelData = levelData;
        assets.successEvent = successEvent;
        assets.failEvent = failEvent;
        assets.gotoFirstUIEvent = gotoFirstUIEvent;
        assets.showLevelTextEvent = showLevelTextEvent;
        assets.hideLevelTextEvent = hideLevelTextEvent;
        ui = Script::UI::InGameScreenBuilder::Build(assets);
        engine.RunFrames(1);
    }

    // The name goes to both the object and its settings, so the two agree. Maps become children of
    // `parent` in the order of the calls.
    void AddMap(engine::GameObject* parent, const std::string& name) {
        auto* map = engine::GameObject::Create(name);
        map->transform()->SetParent(parent->transform());
        map->AddComponent<Script::LevelMapManager>()->setting = MakeSettings(name);
    }

    /// The object at `path` under the screens' root; a missing one fails the test.
    engine::GameObject* Find(const std::string& path) const {
        // `EXPECT` records the failure but lets the test run on, so the result can be null and
        // callers have to check it.
        engine::Transform* t = ui->transform()->Find(path);
        EXPECT_NE(t, nullptr) << "no " << path;
        return t ? t->gameObject() : nullptr;
    }
    // Chosen by naming the type, as in `Find<engine::Text>(path)`. A missing object is reported
    // twice, once by the plain lookup and once here.
    template <class T>
    T* Find(const std::string& path) const {
        engine::GameObject* go = Find(path);
        T* c = go ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return c;
    }
    std::string TextAt(const std::string& path) const {
        auto* t = Find<engine::Text>(path);
        return t ? t->text : "(none)";
    }

    /// A finger taps the middle of the object at `path` (down in one frame, up in the next),
    /// through scripted input and the UI input dispatcher; then the frames run out.
    void Tap(const std::string& path) {
        // The `ASSERT` checks leave only this method, not the calling test, which goes on with the
        // failure recorded. They prove that the target is active, not that the tap reaches it; the
        // Loading tests rely on that difference.
        engine::GameObject* go = Find(path);
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->activeInHierarchy()) << path << " is not on screen";
        // Lays the canvases out now, so that the rectangle read next is current even if the object
        // has only just been shown.
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 c = go->GetComponent<engine::RectTransform>()->worldRect().center();
        // Script frames are absolute, so they are counted from the present one. At frame 10 the
        // finger goes down in 11 and up in 12, and the three frames run below leave one more for
        // the result to show.
        const int64_t f = engine::Time::frameCount;
        const std::string json = "[{\"frame\": " + std::to_string(f + 1) + ", \"type\": \"down\", \"x\": " +
                                 std::to_string(c.x) + ", \"y\": " + std::to_string(c.y) + "}, {\"frame\": " +
                                 std::to_string(f + 2) + ", \"type\": \"up\", \"x\": " + std::to_string(c.x) +
                                 ", \"y\": " + std::to_string(c.y) + "}]";
        std::string error;
        auto script = engine::InputScript::Parse(json, "tap", error);
        ASSERT_TRUE(script) << error;
        input->SetScript(std::move(*script));
        engine.RunFrames(3);
    }

    /// The name of the panel that is on ("" when none).
    std::string Panel() const {
        engine::GameObject* p = ui->CurrentPanel();
        return p ? p->name : "";
    }
    /// How many panels are on (one at a time, always).
    int PanelsOn() const {
        int n = 0;
        // Takes addresses so that the panel references are not copied. An unset panel counts as
        // off, and the count looks at each panel's own switch instead of trusting
        // `CurrentPanel()`.
        for (const auto* p : {&ui->waitingToStartPanel, &ui->runningPanel, &ui->pausePanel, &ui->pauseDebugPanel,
                              &ui->successPanel, &ui->failPanel}) {
            n += (*p && (*p)->activeSelf()) ? 1 : 0;
        }
        return n;
    }

    /// Puts `total` on the goal as if balls of that weight had reached it.
    void Weigh(float total) {
        // Calls the checker directly, so no physics or flight time is involved. The score must be
        // set before the trigger, which is handed this ball; each call makes a new one.
        auto* b = engine::GameObject::Create("Weight")->AddComponent<DefaultNamespace::Ball>();
        b->score = total;
        checker->TriggerEnterByRaycast(b, {});
    }

    int ScenesNamed(const std::string& name) const {
        // Counts every loaded scene of that name, because the same scene can be loaded more than
        // once; a lookup by name would not show the second copy.
        int n = 0;
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) n += engine::SceneManager::GetSceneAt(i)->name() == name;
        return n;
    }

    // Compares whole messages, so a part of a line does not match.
    bool Logged(const std::string& text) const { return std::find(logs.begin(), logs.end(), text) != logs.end(); }

    // Declared first and therefore destroyed last, after the shared values and events below have
    // dropped the fixture's references.
    engine::Engine engine;
    engine::InputSystem* input = nullptr;
    std::string dataDir;
    int logListener = 0;
    std::vector<std::string> logs;
    std::vector<std::string> errors;
    // Shared with the analytics sinks, so a test can read here what the game sent.
    std::shared_ptr<engine::AnalyticsRecorder> recorder = std::make_shared<engine::AnalyticsRecorder>();
    // Stands still until a test changes it, however many frames are run.
    std::chrono::system_clock::time_point now{std::chrono::seconds(1'700'000'000)};

    // These exist before `SetUp` runs, so a test may prepare them ahead of `Build()`. GoogleTest
    // makes a new fixture object per test, so nothing in them carries over.
    std::shared_ptr<CustomEvent::GlobalGameState> gameState = std::make_shared<CustomEvent::GlobalGameState>();
    std::shared_ptr<PlayingLevelData> levelData = std::make_shared<PlayingLevelData>();
    std::shared_ptr<FloatVariable> scoreValue = std::make_shared<FloatVariable>();
    std::shared_ptr<CustomEvent::GameEvent> successEvent = std::make_shared<CustomEvent::GameEvent>();
    std::shared_ptr<CustomEvent::GameEvent> failEvent = std::make_shared<CustomEvent::GameEvent>();
    std::shared_ptr<CustomEvent::GameEvent> gotoFirstUIEvent = std::make_shared<CustomEvent::GameEvent>();
    std::shared_ptr<CustomEvent::GameEvent> showLevelTextEvent = std::make_shared<CustomEvent::GameEvent>();
    std::shared_ptr<CustomEvent::GameEvent> hideLevelTextEvent = std::make_shared<CustomEvent::GameEvent>();

    // Non-owning pointers into the scene, null until set. Loading a scene that replaces this one
    // would leave them dangling.
    Script::CustomTrigger::GameClearCheckerByBallWeight* checker = nullptr;
    InputManager* inputManager = nullptr;
    Script::PegfallManager* manager = nullptr;
    UIManager* ui = nullptr;
};

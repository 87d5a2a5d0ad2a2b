#pragma once
// The meta-game's screens headless over the real engine, stepped frame by frame: the engine's
// frame systems, the UI input dispatcher fed by scripted input (as a finger's taps and drags
// are), every game type registered, the shipped assets and the shipped locale table. Each test
// gets a fresh data folder, a fresh profile and the log captured.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SceneFile.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/framework/statics/DataBase.h"
#include "game/framework/statics/Locale.h"
#include "game/metagame/profile/User.h"
#include "game/metagame/uiframework/FastButton.h"
#include "game/metagame/views/CoinHud.h"

class MetagameWorld : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pegfall-meta-XXXXXX").string();
        dataDir = mkdtemp(pattern.data());
        engine::Application::SetPersistentDataPath(dataDir);
        engine::SettingsStore::Reload();
        Moravel::Core::User::Unload();
        CoinHud::ResetShownCoin();
        engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
        engine::Random::InitState(7);
        engine::Screen::Reset();
        engine::Input::Reset();
        LoadLocaleTableOnce();

        engine::Debug::SetEchoToStderr(std::getenv("PEGFALL_TEST_LOG") != nullptr);
        logListener =
            engine::Debug::AddListener([this](const std::string& text, const std::string&, engine::LogType type) {
                logs.push_back(text);
                if (type == engine::LogType::Error) errors.push_back(text);
            });

        engine::EngineRuntime::Install(engine);
        input = engine::InputSystem::Install(engine);
        input->SetPollWindowEvents(false);
        engine::UiSystem::Install(engine);
        pegfall::RegisterGameTypes();
        engine::SceneFile::Install();
        engine::SceneManager::CreateScene("GameScene");
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }

    void TearDown() override {
        Moravel::UI::FastButton::SetClock(nullptr);
        engine::Debug::RemoveListener(logListener);
        engine::Debug::SetEchoToStderr(true);
        engine::Time::timeScale = 1.0f;
        engine::Screen::Reset();
        Moravel::Core::User::Unload();
        CoinHud::ResetShownCoin();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        engine::SettingsStore::Reload();
    }

    /// The shipped locale table, read as the start-up loader reads it (once per process: the
    /// store only grows).
    static void LoadLocaleTableOnce() {
        static bool loaded = false;
        if (loaded) return;
        loaded = true;
        const auto text = engine::Resources::LoadText("text/statics/Locale_1.json");
        ASSERT_TRUE(text) << "no shipped locale table";
        Moravel::Statics::DataBase::Parse<Moravel::Statics::Locale>(*text);
    }

    /// Loads the shipped scene `name` (assets/scenes/<name>.json) additively, as the screens do.
    engine::Scene* LoadScene(const std::string& name) {
        engine::Scene* s = engine::SceneManager::LoadSceneNow(name, engine::LoadSceneMode::Additive);
        EXPECT_NE(s, nullptr) << name << ": " << (errors.empty() ? "" : errors.back());
        return s;
    }

    /// The object at `path` under the root object `root` of the loaded scene `scene`.
    engine::GameObject* Find(const std::string& scene, const std::string& root, const std::string& path = "") const {
        engine::Scene* s = engine::SceneManager::GetSceneByName(scene);
        engine::GameObject* r = s ? s->FindRoot(root) : nullptr;
        if (!r) {
            ADD_FAILURE() << "no root " << root << " in " << scene;
            return nullptr;
        }
        if (path.empty()) return r;
        engine::Transform* t = r->transform()->Find(path);
        EXPECT_NE(t, nullptr) << "no " << path;
        return t ? t->gameObject() : nullptr;
    }
    template <class T>
    T* Find(const std::string& scene, const std::string& root, const std::string& path) const {
        engine::GameObject* go = Find(scene, root, path);
        T* c = go ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return c;
    }

    /// The middle of an object on screen, in screen pixels.
    static engine::Vector2 Middle(engine::GameObject* go) {
        engine::Canvas::ForceUpdateCanvases();
        return go->GetComponent<engine::RectTransform>()->worldRect().center();
    }

    /// Plays pointer events as a finger would: each {frame offset from now, type, x, y}.
    struct Touch {
        int frame;
        const char* type;
        engine::Vector2 at;
    };
    void Play(const std::vector<Touch>& touches) {
        const int64_t f = engine::Time::frameCount;
        std::string json = "[";
        for (std::size_t i = 0; i < touches.size(); ++i) {
            const Touch& t = touches[i];
            json += std::string(i ? "," : "") + "{\"frame\": " + std::to_string(f + t.frame) + ", \"type\": \"" +
                    t.type + "\", \"x\": " + std::to_string(t.at.x) + ", \"y\": " + std::to_string(t.at.y) + "}";
        }
        json += "]";
        std::string error;
        auto script = engine::InputScript::Parse(json, "touches", error);
        ASSERT_TRUE(script) << error;
        input->SetScript(std::move(*script));
    }

    bool Logged(const std::string& part) const {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    engine::Engine engine;
    engine::InputSystem* input = nullptr;
    std::string dataDir;
    int logListener = 0;
    std::vector<std::string> logs;
    std::vector<std::string> errors;
};

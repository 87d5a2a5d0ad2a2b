#pragma once
// A small board built in code for the zone tests: a running headless engine (physics, tweens,
// pool), a level manager that owns the ball registry, a ball template, recorded haptics and a
// few builders for zones, pins and effects. Editor-only fields are set through the type
// registry, the way a scene file sets them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/sdk/Haptics.h"
#include "engine/sdk/HapticsRecorder.h"
#include "game/gameplay/BoardTypes.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/ball/BallReleaseQueue.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/triggers/TriggerTypes.h"
#include "tests/game/gameplay/EditorFields.h"

namespace zonetest {

using DefaultNamespace::Ball;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Script::PegfallManager;

/// Frames of 1/60 s for `seconds` of game time (rounded up).
inline int FramesFor(float seconds) { return static_cast<int>(seconds * 60.0f + 0.999f); }

class ZoneBoard : public ::testing::Test {
public:
    void SetUp() override {
        engine::Random::InitState(20240611);
        engine::EngineRuntime::Install(engine);
        auto& reg = engine::TypeRegistry::Global();
        engine::EngineRuntime::RegisterEngineTypes(reg);  // the pool copies balls by their registered fields
        RegisterGameplayCoreTypes(reg);
        RegisterGameplayBoardTypes(reg);
        RegisterTriggerTypes(reg);
        engine::SceneManager::CreateScene("Board");
        engine::Haptics::SetInstance(&haptics);
        errorListener = engine::Debug::AddListener([this](const std::string& text, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(text);
        });

        rim = engine::Material::Create({0.2f, 0.2f, 0.2f, 1.0f});
        face = engine::Material::Create(engine::Color::white());
        ballTemplate = MakeBallTemplate("BallTemplate", 1.0f);

        GameObject* m = GameObject::Create("Manager");
        m->SetActive(false);  // the registry works without the level flow around it
        manager = m->AddComponent<PegfallManager>();
        manager->ballPrefab = engine::ObjectTemplate(ballTemplate);
        manager->BallLimitCount = 750;
        manager->isHapticOn = true;
        PegfallManager::Instance = manager;
    }

    void TearDown() override {
        PegfallManager::Instance = nullptr;
        engine::Haptics::SetInstance(nullptr);
        engine::Debug::RemoveListener(errorListener);
    }

    /// An inactive ball template of local scale `scale` (layer and tag "Ball", a dynamic body, a
    /// circle of radius 0.25 and a two-slot renderer whose slot 1 carries the colour).
    GameObject* MakeBallTemplate(const std::string& name, float scale) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        go->layer = engine::Layers::NameToLayer("Ball");
        go->tag = "Ball";
        go->transform()->SetLocalScale({scale, scale, scale});
        go->AddComponent<engine::Rigidbody2D>();
        go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.25f);
        auto* mr = go->AddComponent<engine::MeshRenderer>();
        mr->SetSharedMaterials({rim, face});
        go->AddComponent<Ball>()->colorMaterialIndex = 1;
        return go;
    }

    /// A ball from the registry at `at`, held still (no gravity) unless `falling`. A reused ball
    /// keeps the re-effect delay a zone last gave it; it starts from the template's 0.1 s here.
    Ball* SpawnBall(const Vector3& at, bool falling = false) {
        Ball* b = manager->InstantiateBall(at, false);
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        b->initializeDelay = 0.1f;
        b->cachedRigidBody2D->SetGravityScale(falling ? 1.0f : 0.0f);
        return b;
    }

    /// An inactive zone object on the layer "Multiplyer" with a trigger box of `size` and, when
    /// `label` is given, a child 3D text "Label" of local scale 0.5 showing it. The caller sets
    /// the fields and then activates it (which runs Awake).
    template <class T>
    T* MakeZone(const std::string& name, const Vector3& at, Vector2 size = {2.0f, 0.5f}, const char* label = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        go->layer = engine::Layers::NameToLayer("Multiplyer");
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        if (label) {
            GameObject* l = GameObject::Create("Label");
            l->transform()->SetParent(go->transform(), false);
            l->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
            l->AddComponent<engine::TextMesh>()->text = label;
        }
        return go->AddComponent<T>();
    }

    /// An inactive effect template (a plain object) for the pooled effects.
    GameObject* MakeEffectTemplate(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        return go;
    }

    /// Live balls: handed out by the pool and not given back.
    int LiveBallCount() const {
        int n = 0;
        std::vector<const GameObject*> seen;
        for (const auto& h : manager->BallList()) {
            Ball* b = h.get();
            if (!b || !engine::ObjectPool::IsSpawned(b->gameObject())) continue;
            bool dup = false;
            for (const GameObject* s : seen) dup = dup || s == b->gameObject();
            if (dup) continue;
            seen.push_back(b->gameObject());
            ++n;
        }
        return n;
    }

    /// The live balls, each once, oldest registration first.
    std::vector<Ball*> LiveBalls() const {
        std::vector<Ball*> out;
        for (const auto& h : manager->BallList()) {
            Ball* b = h.get();
            if (!b || !engine::ObjectPool::IsSpawned(b->gameObject())) continue;
            bool dup = false;
            for (Ball* s : out) dup = dup || s == b;
            if (!dup) out.push_back(b);
        }
        return out;
    }

    static bool IsLive(const Ball* b) { return b && engine::ObjectPool::IsSpawned(b->gameObject()); }

    void RunSeconds(float seconds) { engine.RunFrames(FramesFor(seconds)); }

    /// Runs frames until every burst has let out all its balls (at most `maxFrames`); returns
    /// the frames run.
    int RunUntilBurstsAreOut(int maxFrames = 120) {
        int frames = 0;
        while (DefaultNamespace::BallReleaseQueue::Pending() > 0 && frames < maxFrames) {
            engine.RunFrames(1);
            ++frames;
        }
        return frames;
    }

    engine::Engine engine;
    engine::HapticsRecorder haptics;
    EditorFields fields;
    std::vector<std::string> errors;
    int errorListener = 0;
    std::shared_ptr<engine::Material> rim;
    std::shared_ptr<engine::Material> face;
    GameObject* ballTemplate = nullptr;
    PegfallManager* manager = nullptr;
};

}  // namespace zonetest

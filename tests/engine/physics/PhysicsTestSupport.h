/*
 * Gives each physics test a running engine with a scene and a physics world, and shuts it down
 * afterwards. Tests build objects through the static makers, advance time with Steps, and then
 * read bodies, queries or contact logs. Logged errors reach the test through a debug listener that
 * lives from SetUp to TearDown. The two query flags are global, so they are set to true on both
 * sides of a test and a test may change them freely.
 */
#pragma once
// A fresh engine with a physics world per test, objects built in code, and a log capture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physicstest {

using namespace engine;

/// Records the physics callbacks its object receives.
class ContactLog : public Component {
public:
    // Colliders are kept as bare pointers, so an entry is of use only while its collider lives.
    // Collision2D entries are copies of what the callback received.
    std::vector<Collider2D*> triggerEnters, triggerExits;
    std::vector<Collision2D> collisionEnters, collisionExits;
    std::vector<Joint2D*> jointBreaks;
    void OnTriggerEnter2D(Collider2D* other) override { triggerEnters.push_back(other); }
    void OnTriggerExit2D(Collider2D* other) override { triggerExits.push_back(other); }
    void OnCollisionEnter2D(const Collision2D& c) override { collisionEnters.push_back(c); }
    void OnCollisionExit2D(const Collision2D& c) override { collisionExits.push_back(c); }
    void OnJointBreak2D(Joint2D* j) override { jointBreaks.push_back(j); }
};

class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        // The lambda holds this, so it must be removed before the fixture is destroyed. Only
        // errors are kept; warnings and plain messages pass by.
        listener_ = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Error) errors.push_back(text);
        });
        Physics2D::queriesHitTriggers = true;
        Physics2D::queriesStartInColliders = true;
        engine_ = std::make_unique<Engine>();
        SceneManager::CreateScene("PhysicsTest");
        // Install needs the engine, and the makers need a scene to put objects in, so the engine
        // comes first, then the scene, then the world.
        world = &Physics2D::Install(*engine_);
    }
    void TearDown() override {
        // The engine goes first while the listener is still registered, so errors logged during
        // its shutdown are still caught. After this line world must not be used.
        engine_.reset();
        Physics2D::queriesHitTriggers = true;
        Physics2D::queriesStartInColliders = true;
        Debug::RemoveListener(listener_);
        Debug::SetEchoToStderr(true);
    }

    /// Runs `n` frames of exactly one physics step each.
    void Steps(int n) { engine_->RunFrames(n, Time::fixedDeltaTime); }

    static GameObject* Make(const std::string& name, Vector2 at, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(at);
        return go;
    }
    /// A dynamic ball with a circle collider.
    static GameObject* Ball(Vector2 at, float radius = 0.15f, const std::string& name = "Ball") {
        GameObject* go = GameObject::Create(name);
        go->tag = "Ball";
        go->transform()->SetPosition(at);
        // Mass and body type are left at their defaults, so a test that depends on them sets its
        // own.
        go->AddComponent<Rigidbody2D>();
        go->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return go;
    }
    /// A static pin: a lone circle collider.
    static GameObject* Pin(Vector2 at, float radius = 0.12f, const std::string& name = "Pin") {
        GameObject* go = GameObject::Create(name);
        go->tag = "Pin";
        go->transform()->SetPosition(at);
        go->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return go;
    }
    /// A static box, a trigger when asked.
    static GameObject* Box(Vector2 at, Vector2 size, bool trigger = false, int layer = 0, const std::string& name = "Box") {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }

    // Matches any part of any error logged since SetUp, so a test can name one word instead of the
    // full message.
    bool LoggedErrorContaining(const std::string& part) const {
        for (const auto& e : errors) {
            if (e.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> errors;
    PhysicsWorld2D* world = nullptr;

private:
    std::unique_ptr<Engine> engine_;
    int listener_ = 0;
};

}  // namespace physicstest

// The dead zone destroys every ball that falls into it outright: it never goes back to the pool.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/pool/ObjectPool.h"
#include "game/gameplay/chains/DeadZone.h"
#include "tests/game/gameplay/BoardTestWorld.h"

namespace {

class DeadZoneTest : public BoardTestWorld {
protected:
    // Sets up one board with a manager of ten balls and a trigger box 20 wide, centred at y = -5.
    // The input manager is optional because the zone has to work with and without it.
    void Build(bool withInput) {
        MakeManager(10);
        if (withInput) {
            auto* go = Make("InputManager");
            // Kept inactive until its fields are filled, so the input manager does not wake up
            // with an empty gameState or ballShooter.
            go->SetActive(false);
            auto* input = go->AddComponent<InputManager>();
            input->gameState = gameState;
            input->ballShooter = Make("Shooter");
            go->SetActive(true);
        }
        auto* zone = Make("DeadZone");
        zone->transform()->SetPosition({0.0f, -5.0f, 0.0f});
        auto* area = zone->AddComponent<engine::BoxCollider2D>();
        area->SetSize({20.0f, 1.0f});
        area->SetIsTrigger(true);
        zone->AddComponent<DeadZone>();
        Frame();
    }
};

TEST_F(DeadZoneTest, ABallFallingInIsDestroyedAndNeverReturnsToThePool) {
    for (bool withInput : {true, false}) {
        SCOPED_TRACE(withInput ? "through the input manager" : "without an input manager");
        errors.clear();
        Build(withInput);
        DefaultNamespace::Ball* ball = manager->InstantiateBall({0.0f, -3.0f, 0.0f}, false);
        ASSERT_NE(ball, nullptr);
        // A handle turns false once its object is destroyed, so it can still be asked after the
        // fall, when the raw ball pointer may no longer be used.
        engine::Handle<engine::GameObject> ballGo(ball->gameObject());
        ball->cachedRigidBody2D->SetVelocity({0.0f, -10.0f});

        auto* other = Make("NotABall");
        other->transform()->SetPosition({2.0f, -3.0f, 0.0f});
        auto* body = other->AddComponent<engine::Rigidbody2D>();
        body->SetVelocity({0.0f, -10.0f});
        other->AddComponent<engine::CircleCollider2D>()->SetRadius(0.1f);
        engine::Handle<engine::GameObject> otherGo(other);

        // At 10 units per second, half a second covers 5 units: from y = -3 to about -8 even
        // without gravity, so both objects pass through the zone.
        RunFor(0.5f);
        EXPECT_FALSE(ballGo) << "the ball is gone";
        EXPECT_TRUE(otherGo) << "objects without the Ball tag are ignored";
        EXPECT_EQ(engine::ObjectPool::SpareCount(*ballTemplate), 0) << "nothing went back to the pool";
        EXPECT_EQ(ErrorLogged("no InputManager"), !withInput);

        // The registry keeps the dead entry; a new ball is a new object.
        DefaultNamespace::Ball* next = manager->InstantiateBall({5.0f, 5.0f, 0.0f}, false);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(manager->BallList().size(), 2u);
        EXPECT_FALSE(manager->BallList().front());
        engine::Destroy(manager->gameObject());
        // Both passes share one world, so the input manager of the first must be gone before the
        // second can run without one.
        if (InputManager::Instance) engine::Destroy(InputManager::Instance->gameObject());
        Frame();
    }
}

}  // namespace

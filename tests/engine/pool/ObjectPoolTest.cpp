#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/pool/ObjectPool.h"

using namespace engine;

namespace {

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::CreateScene("Test");
        original = GameObject::Create("Ball");
        original->SetActive(false);
    }
    Engine engine;
    GameObject* original = nullptr;
};

}  // namespace

TEST_F(ObjectPoolTest, ReusesAGivenBackInstance) {
    GameObject* a = ObjectPool::Spawn(*original, {1, 2, 0});
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 0));
    EXPECT_TRUE(ObjectPool::IsSpawned(a));
    ObjectPool::Despawn(a);
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_FALSE(ObjectPool::IsSpawned(a));
    EXPECT_TRUE(ObjectPool::IsFromPool(a));
    EXPECT_EQ(ObjectPool::SpareCount(*original), 1);
    GameObject* b = ObjectPool::Spawn(*original, {3, 4, 0});
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->transform()->position(), Vector3(3, 4, 0));
    EXPECT_EQ(b->transform()->parent(), nullptr);
    EXPECT_EQ(ObjectPool::SpareCount(*original), 0);
}

TEST_F(ObjectPoolTest, SpawnsUnderAParent) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* a = ObjectPool::Spawn(*original, {11, 0, 0}, Quaternion::identity(), parent->transform());
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    EXPECT_NEAR(a->transform()->localPosition().x, 1.0f, 1e-5f);
}

TEST_F(ObjectPoolTest, DelayedReturnRunsInGameTime) {
    GameObject* a = ObjectPool::Spawn(*original, {});
    ObjectPool::Despawn(a, 0.5f);
    Time::timeScale = 0.0f;
    engine.RunFrames(120);
    EXPECT_TRUE(ObjectPool::IsSpawned(a));
    Time::timeScale = 1.0f;
    engine.RunFrames(29);
    EXPECT_TRUE(ObjectPool::IsSpawned(a));
    engine.RunFrames(2);
    EXPECT_FALSE(ObjectPool::IsSpawned(a));
}

TEST_F(ObjectPoolTest, ObjectsNotFromThePoolAreLeftAlone) {
    GameObject* other = GameObject::Create("Other");
    ObjectPool::Despawn(other);
    EXPECT_TRUE(other->activeSelf());
    EXPECT_FALSE(ObjectPool::IsFromPool(other));
}

TEST_F(ObjectPoolTest, DestroyedInstanceIsForgotten) {
    GameObject* a = ObjectPool::Spawn(*original, {});
    Handle<GameObject> h(a);
    ObjectPool::Despawn(a);
    Destroy(a);
    engine.RunFrames(1);
    EXPECT_FALSE(h);
    GameObject* b = ObjectPool::Spawn(*original, {});
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(ObjectPool::IsSpawned(b));
}

TEST_F(ObjectPoolTest, CopiesOfAPooledInstanceAreNotKeptOnceItGoesBack) {
    // Each ball entering a multiplier is the template of its copies; a long chain board makes
    // copies of thousands of different balls.
    int liveBefore = 0;
    for (int round = 0; round < 20; ++round) {
        GameObject* entering = ObjectPool::Spawn(*original, {});
        std::vector<GameObject*> copies;
        for (int i = 0; i < 4; ++i) copies.push_back(ObjectPool::Spawn(*entering, {}));
        for (GameObject* c : copies) ObjectPool::Despawn(c);
        EXPECT_EQ(ObjectPool::SpareCount(*entering), 4);
        // A copy of the same ball is reused while the ball is in play.
        GameObject* again = ObjectPool::Spawn(*entering, {});
        EXPECT_EQ(again, copies.back());
        ObjectPool::Despawn(again);
        ObjectPool::Despawn(entering);
        EXPECT_EQ(ObjectPool::SpareCount(*entering), 0);
        engine.RunFrames(1);
        int live = 0;
        for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects()) {
            live += root->transform()->childCount() + 1;
        }
        if (round == 0) liveBefore = live;
        EXPECT_EQ(live, liveBefore) << "round " << round;
    }
}

TEST_F(ObjectPoolTest, CountsWhatThePoolHoldsAndTheEngineObjectsInMemory) {
    const int64_t objectsBefore = Object::LiveCount();
    GameObject* a = ObjectPool::Spawn(*original, {});
    GameObject* b = ObjectPool::Spawn(*original, {});
    GameObject* copy = ObjectPool::Spawn(*a, {});
    EXPECT_GT(Object::LiveCount(), objectsBefore);  // three objects, each with its transform
    ObjectPool::Despawn(copy);
    ObjectPool::Despawn(b, 1.0f);
    ObjectPool::Totals t = ObjectPool::Count();
    EXPECT_EQ(t.templates, 2);  // the template, and the instance the copy was made from
    EXPECT_EQ(t.spares, 1);
    EXPECT_EQ(t.spawned, 2);
    EXPECT_EQ(t.delayedReturns, 1);
    engine.RunFor(1.1f);
    ObjectPool::Despawn(a);  // its copy is destroyed with the end of the frame
    engine.RunFrames(1);
    t = ObjectPool::Count();
    EXPECT_EQ(t.templates, 1);
    EXPECT_EQ(t.spares, 2);
    EXPECT_EQ(t.spawned, 0);
    EXPECT_EQ(t.delayedReturns, 0);
    const int64_t pooled = Object::LiveCount();
    Destroy(a);
    Destroy(b);
    engine.RunFrames(1);
    EXPECT_EQ(ObjectPool::Count().spares, 0);
    EXPECT_EQ(Object::LiveCount(), pooled - 4);  // two objects and their transforms are deleted
}

TEST_F(ObjectPoolTest, CopiesThatOutliveTheBallTheyWereCopiedFromAreNotKept) {
    // A multiplier's copies often stay in play after the ball they were copied from has left it
    // (back to the pool, or destroyed); kept, they would start a spare list under a ball that
    // sits in the pool or no longer exists, and such lists pile up over a long session.
    for (const bool destroyEntering : {false, true}) {
        SCOPED_TRACE(destroyEntering ? "the entering ball is destroyed" : "the entering ball goes back first");
        const int64_t objectsBefore = Object::LiveCount();
        for (int round = 0; round < 10; ++round) {
            GameObject* entering = ObjectPool::Spawn(*original, {});
            std::vector<Handle<GameObject>> copies;
            for (int i = 0; i < 3; ++i) copies.emplace_back(ObjectPool::Spawn(*entering, {}));
            const int64_t enteringId = entering->GetInstanceID();
            if (destroyEntering) {
                Destroy(entering);
                engine.RunFrames(1);
            } else {
                ObjectPool::Despawn(entering);
            }
            for (const auto& c : copies) {
                ObjectPool::Despawn(c.get());
                EXPECT_FALSE(c->activeSelf());  // out of play at once, as any returned instance
            }
            engine.RunFrames(1);
            for (const auto& c : copies) EXPECT_FALSE(c) << "a copy was kept after round " << round;
            EXPECT_EQ(ObjectPool::Count().templates, 1) << "only the template keeps a spare list; round " << round
                                                        << ", entering ball " << enteringId;
        }
        // What stays: the entering ball as the template's one spare (when it went back) and the
        // pool's holder of spares, each an object with its transform.
        EXPECT_LE(Object::LiveCount(), objectsBefore + 4);
    }
}

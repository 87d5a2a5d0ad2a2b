/*
 * Drives the Transform shortcuts on a real scene object, to their ends and past its destruction.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/TransformTweens.h"

using namespace engine;

TEST(TransformTweens, MoveScaleAndRotateReachTheirEndAndDieWithTheObject) {
    Engine e;
    SceneManager::CreateScene("t");
    // The active count below is global, so tweens left by other tests must go first.
    Tweens::KillAll();
    GameObject* go = GameObject::Create("a");
    Transform* t = go->transform();
    TransformTweens::DOMove(t, {2, 4, 0}, 1.0f).SetEase(Ease::Linear);
    TransformTweens::DOScale(t, 3.0f, 0.5f);
    TransformTweens::DOLocalRotate(t, {0, 0, 90}, 0.5f);
    // Thirty frames make 0.5 s: scale and rotation finish, while the 1 s move is half way, at x =
    // 1 of 2.
    for (int i = 0; i < 30; ++i) Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_NEAR(t->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(t->localScale().x, 3.0f, 1e-5f);
    EXPECT_NEAR(t->eulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    DestroyImmediate(go);
    Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

/*
 * Checks that GameObject::Instantiate carries the settings of the render components over to the
 * copy, after RegisterRenderTypes has entered them in the global TypeRegistry. One object holds a
 * mesh renderer, a text and a virtual camera, with a trail on a child; the copy is then compared
 * with the values set on the original.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VirtualCamera.h"

namespace engine {
namespace {

TEST(RenderTypes, RegisteredComponentsSurviveInstantiate) {
    RegisterRenderTypes(TypeRegistry::Global());
    RegisterRenderTypes(TypeRegistry::Global());  // twice is harmless
    Engine engine;
    SceneManager::CreateScene("Test");
    GameObject* ball = GameObject::Create("Ball");
    auto rim = Material::Create(Color::white());
    auto face = Material::Create(Color::red());
    auto* mr = ball->AddComponent<MeshRenderer>();
    mr->shape = ShapeKind::RoundedBox;
    mr->sortingOrder = 3;
    mr->size = {2, 1};
    mr->SetSharedMaterials({rim, face});
    GameObject* trailGo = GameObject::Create("Trail");
    trailGo->transform()->SetParent(ball->transform(), false);
    auto* trail = trailGo->AddComponent<TrailRenderer>();
    trail->startWidth = 0.33f;
    trail->emitting = false;
    auto* text = ball->AddComponent<TextMesh>();
    text->text = "<size=12>3</size>";
    auto* vcam = ball->AddComponent<VirtualCamera>();
    // The target lies inside the tree being copied. A plainly copied reference would leave the new
    // camera following the original trail.
    vcam->SetFollow(trailGo);
    vcam->noise.amplitudeGain = 0.5f;

    GameObject* copy = GameObject::Instantiate(*ball);
    ASSERT_NE(copy, nullptr);
    auto* cmr = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(cmr, nullptr);
    EXPECT_EQ(cmr->shape, ShapeKind::RoundedBox);
    EXPECT_EQ(cmr->sortingOrder, 3);
    EXPECT_EQ(cmr->size, Vector2(2, 1));
    ASSERT_EQ(cmr->materialCount(), 2);
    EXPECT_EQ(cmr->sharedMaterials()[1], face);  // materials are shared, not copied
    // The creation index is not copied like the other values: the new renderer gets its own, later
    // one.
    EXPECT_GT(cmr->creationIndex(), mr->creationIndex());
    // The trail sits on a child object, so finding it here shows that children are copied along
    // with their components.
    auto* ctrail = copy->GetComponentInChildren<TrailRenderer>();
    ASSERT_NE(ctrail, nullptr);
    EXPECT_FLOAT_EQ(ctrail->startWidth, 0.33f);
    EXPECT_FALSE(ctrail->emitting);
    EXPECT_EQ(copy->GetComponent<TextMesh>()->text, "<size=12>3</size>");
    auto* cvcam = copy->GetComponent<VirtualCamera>();
    EXPECT_FLOAT_EQ(cvcam->noise.amplitudeGain, 0.5f);
    EXPECT_EQ(cvcam->follow.get(), ctrail->transform());  // a reference into the copied tree follows the copy
}

}  // namespace
}  // namespace engine

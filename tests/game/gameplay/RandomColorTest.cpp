// RandomColor tints the mesh renderers of its direct children through property blocks only.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/moving/RandomColor.h"
#include "tests/game/gameplay/BoardTestWorld.h"

namespace {

// Two tinted children share one material, so the test can tell a per-renderer property block from
// a change to the material itself.
class RandomColorTest : public BoardTestWorld {};

TEST_F(RandomColorTest, DirectChildrenWithAMeshRendererGetRedWithAlphaZero) {
    auto shared = std::make_shared<engine::Material>();
    auto* root = Make("Root");
    // Kept inactive until the children exist, so that RandomColor finds them when it first runs.
    root->SetActive(false);
    auto* a = Make("A", root)->AddComponent<engine::MeshRenderer>();
    auto* b = Make("B", root)->AddComponent<engine::MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // This child has no renderer and must simply be passed over. Its own child has one, which
    // shows that the tint does not go down a second level.
    auto* bare = Make("NoRenderer", root);
    auto* grandchild = Make("Grandchild", bare)->AddComponent<engine::MeshRenderer>();
    root->AddComponent<RandomColor>();
    root->SetActive(true);
    Frame();

    const engine::Color red{1.0f, 0.0f, 0.0f, 0.0f};
    for (engine::MeshRenderer* r : {a, b}) {
        // A fresh block for each renderer keeps colours read from the first out of the second's
        // check.
        engine::MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        EXPECT_EQ(block.GetColor("_MainColor"), red);
        EXPECT_EQ(block.GetColor("_AmbinetColor"), red);
        EXPECT_EQ(r->sharedMaterial(), shared) << "the shared material stays";
    }
    EXPECT_FALSE(grandchild->HasPropertyBlock()) << "only direct children";
}

}  // namespace

/*
 * Checks which renderers Renderer::CollectForDrawing returns and in what order, and how
 * LocalToWorld combines a renderer's placement with its parent's. Make attaches a MeshRenderer to
 * a new object, and Names turns the collected pointers into object names, so an expected list
 * reads as the drawing order. The object names therefore have to differ within a test.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

class RendererSorting : public ::testing::Test {
protected:
    void SetUp() override { SceneManager::CreateScene("Test"); }
    MeshRenderer* Make(const char* name, int order, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        auto* r = go->AddComponent<MeshRenderer>();
        r->sortingOrder = order;
        return r;
    }
    static std::vector<std::string> Names(const std::vector<Renderer*>& rs) {
        std::vector<std::string> out;
        for (auto* r : rs) out.push_back(r->gameObject()->name);
        return out;
    }
    // gtest builds a new fixture for each test, so this member is constructed before SetUp creates
    // the scene and outlives the test body.
    Engine engine;
};

TEST_F(RendererSorting, BySortingOrderThenCreation) {
    Make("a", 0);
    Make("b", -5);
    Make("c", 10);
    Make("d", 0);
    Make("e", -5);
    // The ties b/e at -5 and a/d at 0 must keep creation order.
    EXPECT_EQ(Names(Renderer::CollectForDrawing()), (std::vector<std::string>{"b", "e", "a", "d", "c"}));
}

TEST_F(RendererSorting, DisabledInactiveAndDestroyedAreLeftOut) {
    GameObject* parent = GameObject::Create("parent");
    Make("shown", 0);
    Make("disabled", 0)->SetEnabled(false);
    Make("child of inactive", 0, parent);
    parent->SetActive(false);
    MeshRenderer* doomed = Make("doomed", 0);
    Destroy(doomed->gameObject());
    // No frame has run yet, so "doomed" must be skipped while its destruction is still pending.
    EXPECT_EQ(Names(Renderer::CollectForDrawing()), (std::vector<std::string>{"shown"}));
    engine.RunFrames(1);  // the destroy takes effect and the renderer leaves the registry
    for (Renderer* r : Renderer::All()) EXPECT_NE(r->gameObject()->name, "doomed");
}

TEST_F(RendererSorting, CullingMaskFiltersByLayer) {
    Make("default", 0);
    MeshRenderer* ui = Make("layer5", 0);
    ui->gameObject()->layer = 5;
    // Bit n of the mask selects layer n: this one clears only bit 5, the next sets only bit 5.
    EXPECT_EQ(Names(Renderer::CollectForDrawing(~(1u << 5))), (std::vector<std::string>{"default"}));
    EXPECT_EQ(Names(Renderer::CollectForDrawing(1u << 5)), (std::vector<std::string>{"layer5"}));
}

TEST_F(RendererSorting, LocalToWorldFollowsParentsScaleAndRotation) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({1, 2, 0});
    parent->transform()->SetLocalScale({2, 2, 1});
    parent->transform()->SetEulerAngles({0, 0, 90});
    MeshRenderer* r = Make("child", 0, parent);
    r->transform()->SetLocalPosition({1, 0, 0});
    Affine2D m = r->LocalToWorld();
    Vector2 o = m.Apply({0, 0});
    EXPECT_NEAR(o.x, 1, 1e-4);  // (1,0) scaled by 2 and turned 90 degrees: (0,2), plus (1,2)
    EXPECT_NEAR(o.y, 4, 1e-4);
    // A direction takes no translation: (1,0) scales to (2,0) and turns to (0,2), without the
    // parent's (1,2).
    Vector2 ex = m.ApplyVector({1, 0});
    EXPECT_NEAR(ex.x, 0, 1e-4);
    EXPECT_NEAR(ex.y, 2, 1e-4);
}

}  // namespace
}  // namespace engine

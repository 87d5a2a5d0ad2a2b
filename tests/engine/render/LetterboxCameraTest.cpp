#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Letterbox.h"

namespace engine {
namespace {

struct FitCase {
    int w, h;
    ScreenRect want;
};

TEST(Letterbox, FitsTheBoardAspectCentred) {
    const FitCase cases[] = {
        {540, 960, {0, 0, 540, 960}},        // exactly 9:16
        {1080, 1920, {0, 0, 1080, 1920}},    // same shape, larger
        {1080, 960, {270, 0, 540, 960}},     // wide: bars left and right
        {540, 1200, {0, 120, 540, 960}},     // tall phone: bars top and bottom
        {541, 960, {0, 0, 540, 960}},        // one pixel too wide: the spare pixel is a bar
        {100, 100, {22, 0, 56, 100}},        // square: 56.25 rounds to 56, centred with floor
        {0, 960, {0, 0, 0, 960}},            // empty output: nothing to fit
    };
    for (const auto& c : cases) {
        ScreenRect r = Letterbox::Fit(c.w, c.h);
        EXPECT_EQ(r, c.want) << c.w << "x" << c.h << " -> " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(Letterbox, BadAspectGivesTheWholeOutput) {
    EXPECT_EQ(Letterbox::Fit(300, 200, 0.0f), (ScreenRect{0, 0, 300, 200}));
    EXPECT_EQ(Letterbox::Fit(300, 200, -1.0f), (ScreenRect{0, 0, 300, 200}));
}

class CameraMapping : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::CreateScene("Test");
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        cam = go->AddComponent<Camera>();
    }
    void TearDown() override { Camera::SetOutputSize(540, 960); }
    Engine engine;
    Camera* cam = nullptr;
};

struct MapCase {
    int outW, outH;
    Vector3 camPos;
    float orthoSize;
    Vector3 world;
    Vector3 wantScreen;  // bottom-left origin
};

TEST_F(CameraMapping, WorldToScreenTable) {
    const MapCase cases[] = {
        // 540x960, size 5: 96 px per unit, centre (270, 480).
        {540, 960, {0, 0, -10}, 5, {0, 0, 0}, {270, 480, 10}},
        {540, 960, {0, 0, -10}, 5, {1, 2, 0}, {366, 672, 10}},
        {540, 960, {0, 0, -10}, 5, {0, 5, 0}, {270, 960, 10}},      // top edge of the view
        {540, 960, {0, 0, -10}, 5, {-2.8125f, -5, 0}, {0, 0, 10}},  // bottom-left corner
        // The camera moved: the view centre follows it.
        {540, 960, {3, -1, -10}, 5, {3, -1, 0}, {270, 480, 10}},
        // Smaller ortho size zooms in: 192 px per unit.
        {540, 960, {0, 0, -10}, 2.5f, {1, 0, 0}, {462, 480, 10}},
        // Wide output: the 540x960 board sits between 270 px bars.
        {1080, 960, {0, 0, -10}, 5, {0, 0, 0}, {540, 480, 10}},
        {1080, 960, {0, 0, -10}, 5, {-2.8125f, 0, 0}, {270, 480, 10}},
        // Tall output: 120 px bars at top and bottom, y from the bottom of the output.
        {540, 1200, {0, 0, -10}, 5, {0, -5, 0}, {270, 120, 10}},
        {540, 1200, {0, 0, -10}, 5, {0, 5, 0}, {270, 1080, 10}},
        // z is the distance in front of the camera.
        {540, 960, {0, 0, -10}, 5, {0, 0, 4}, {270, 480, 14}},
    };
    for (const auto& c : cases) {
        Camera::SetOutputSize(c.outW, c.outH);
        cam->transform()->SetPosition(c.camPos);
        cam->orthographicSize = c.orthoSize;
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.wantScreen.x, 1e-3) << c.outW << "x" << c.outH << " world " << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.wantScreen.y, 1e-3) << c.outW << "x" << c.outH << " world " << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.z, c.wantScreen.z, 1e-4);
        // And back again.
        Vector3 w = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(w.x, c.world.x, 1e-3);
        EXPECT_NEAR(w.y, c.world.y, 1e-3);
        EXPECT_NEAR(w.z, c.world.z, 1e-4);
    }
}

TEST_F(CameraMapping, PixelsAreTopLeftForDrawing) {
    Camera::SetOutputSize(540, 960);
    cam->transform()->SetPosition({0, 0, -10});
    cam->orthographicSize = 5;
    Vector2 top = cam->WorldToPixel({0, 5});
    EXPECT_NEAR(top.x, 270, 1e-3);
    EXPECT_NEAR(top.y, 0, 1e-3);
    Vector2 back = cam->PixelToWorld({270, 960});
    EXPECT_NEAR(back.y, -5, 1e-3);
}

TEST_F(CameraMapping, ViewportPointsSpanTheLetterboxedView) {
    Camera::SetOutputSize(1080, 960);
    cam->transform()->SetPosition({0, 0, -10});
    cam->orthographicSize = 5;
    Vector3 v = cam->WorldToViewportPoint({2.8125f, 5, 0});
    EXPECT_NEAR(v.x, 1.0f, 1e-4);
    EXPECT_NEAR(v.y, 1.0f, 1e-4);
    Vector3 w = cam->ViewportToWorldPoint({0.5f, 0.5f, 10});
    EXPECT_NEAR(w.x, 0, 1e-4);
    EXPECT_NEAR(w.y, 0, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    ScreenRect b = cam->worldBounds();
    EXPECT_NEAR(b.w, 5.625f, 1e-4);
    EXPECT_NEAR(b.h, 10.0f, 1e-4);
}

TEST_F(CameraMapping, RollRotatesTheView) {
    Camera::SetOutputSize(540, 960);
    cam->transform()->SetPosition({0, 0, -10});
    cam->transform()->SetEulerAngles({0, 0, 90});
    cam->orthographicSize = 5;
    // The camera rolled a quarter turn counter-clockwise: its up is world -x, so world +y now
    // shows to the right of the centre.
    Vector3 s = cam->WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(s.x, 270 + 96, 1e-2);
    EXPECT_NEAR(s.y, 480, 1e-2);
    Vector3 w = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(w.x, 0, 1e-3);
    EXPECT_NEAR(w.y, 1, 1e-3);
}

TEST_F(CameraMapping, MainPrefersTheTaggedEnabledCamera) {
    GameObject* other = GameObject::Create("Other");
    auto* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);  // untagged fallback
    other->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::main(), cam);
}

TEST_F(CameraMapping, ZeroOrthoSizeDoesNotBlowUp) {
    cam->orthographicSize = 0;
    Vector3 s = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(s.x));
    EXPECT_TRUE(std::isfinite(s.y));
}

}  // namespace
}  // namespace engine

/*
 * Draws small scenes through a headless RenderSystem and checks the pixels, draw passes,
 * screenshots and camera settings that result. Most tests place objects, call Capture to run one
 * engine frame, and look at pixels worked out from the camera's scale. Texture2D rows count from
 * the bottom, while UI rectangles count from the top. Screenshot requests, capture requests and
 * the debug drawing switch are static state that outlives a test, so the fixtures clear what they
 * touch. The last test renders the demo scene to a PNG and reads it back.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DrawPasses.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/Window.h"
#include "engine/storage/Resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class RenderSystemFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
        Screenshot::Reset();
        ScreenCapture::Reset();
        SceneManager::CreateScene("Test");
        WindowOptions o;
        o.headless = true;
        sys = RenderSystem::Install(engine, o);
        ASSERT_NE(sys, nullptr);
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform()->SetPosition({0, 0, -10});
        cam = camGo->AddComponent<Camera>();
        // Half the height of the view: 10 units fill 960 px, which gives 96 px per unit. The 540
        // px of width then show 5.625 units, from x = -2.8125 to 2.8125.
        cam->orthographicSize = 5;
        cam->backgroundColor = Color::black();
        dir = fs::temp_directory_path() / ("render-sys-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        Screenshot::Reset();
        ScreenCapture::Reset();
        DebugDraw::SetEnabled(false);
        fs::remove_all(dir);
        Debug::SetEchoToStderr(true);
    }
    // Takes a diameter, so the drawn radius is half of it. The shape is left at the renderer's
    // default, which these tests rely on being a circle.
    MeshRenderer* Ball(Vector2 at, float diameter, const Color& c, int order = 0) {
        GameObject* go = GameObject::Create("ball");
        go->transform()->SetPosition({at.x, at.y, 0});
        auto* r = go->AddComponent<MeshRenderer>();
        r->size = {diameter, diameter};
        r->SetSharedMaterials({Material::Create(c)});
        r->sortingOrder = order;
        return r;
    }
    Texture2D Capture() {
        Texture2D got;
        // The request has to come before the frame runs, because a headless system skips frames
        // that no capture needs. The callback writes to the local through a reference, so it must
        // fire inside RunFrames; the assignment keeps the picture after the callback has returned.
        ScreenCapture::RequestNextFrame([&](const Texture2D& f) { got = f; });
        engine.RunFrames(1);
        return got;
    }
    Engine engine;
    RenderSystem* sys = nullptr;
    Camera* cam = nullptr;
    fs::path dir;
};

TEST_F(RenderSystemFixture, CircleAtAWorldPointShowsAtItsPixel) {
    Ball({1, 2}, 0.5f, Color::red());
    Texture2D frame = Capture();
    ASSERT_EQ(frame.width(), 540);
    ASSERT_EQ(frame.height(), 960);
    // World (1, 2) with 96 px per unit: screen (366, 672) from the bottom-left.
    Vector3 s = cam->WorldToScreenPoint({1, 2, 0});
    EXPECT_EQ(frame.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y)), Color::red());
    // 0.25 units of radius is 24 px: 30 px away is background.
    EXPECT_EQ(frame.GetPixel(static_cast<int>(s.x) + 30, static_cast<int>(s.y)), Color::black());
    EXPECT_EQ(frame.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y) + 30), Color::black());
    // Scale of the transform applies: doubled, 30 px away is inside.
    Ball({-1, -2}, 0.5f, Color::green())->transform()->SetLocalScale({2, 2, 1});
    // The radius is now 0.25 * 2 * 96 = 48 px.
    frame = Capture();
    Vector3 g = cam->WorldToScreenPoint({-1, -2, 0});
    EXPECT_EQ(frame.GetPixel(static_cast<int>(g.x) + 30, static_cast<int>(g.y)), Color::green());
}

TEST_F(RenderSystemFixture, HigherSortingOrderDrawsOnTop) {
    Ball({0, 0}, 1, Color::red(), 5);
    Ball({0, 0}, 1, Color::blue(), 0);  // created later but lower order: underneath
    Texture2D frame = Capture();
    // World (0, 0) lands in the middle of the frame, at (540 / 2, 960 / 2).
    EXPECT_EQ(frame.GetPixel(270, 480), Color::red());
}

TEST_F(RenderSystemFixture, DisabledRendererIsNotDrawn) {
    Ball({0, 0}, 1, Color::red())->SetEnabled(false);
    Texture2D frame = Capture();
    EXPECT_EQ(frame.GetPixel(270, 480), Color::black());
}

TEST_F(RenderSystemFixture, HeadlessDrawsOnlyFramesACaptureNeeds) {
    engine.RunFrames(3);
    EXPECT_EQ(sys->framesDrawn(), 0);
    EXPECT_FALSE(engine.renderEnabled());
    Screenshot::Request((dir / "later.png").string(), 0.1);
    engine.RunFrames(2);  // t = 5/60 s
    EXPECT_EQ(sys->framesDrawn(), 0);
    EXPECT_FALSE(RenderSystem::IsCaptureDue());
    // The sixth frame is the first to reach 0.1 s. The frames run before and after it must stay
    // undrawn, so the counter rises by exactly one.
    engine.RunFor(0.1f);
    EXPECT_EQ(sys->framesDrawn(), 1);
    ASSERT_EQ(Screenshot::results().size(), 1u);
    EXPECT_TRUE(Screenshot::results()[0].ok);
    // Frame times are sums of 1/60, and six of them may come out a hair under 0.1; the 1e-6
    // absorbs that rounding.
    EXPECT_GE(Screenshot::results()[0].capturedAt + 1e-6, 0.1);
    EXPECT_LT(Screenshot::results()[0].capturedAt, 0.1 + 1.0 / 60 + 1e-6);  // the first frame at or after 0.1 s
    EXPECT_EQ(Screenshot::pendingCount(), 0);
    sys->SetRenderEveryFrame(true);
    engine.RunFrames(2);
    // One frame for the screenshot plus the two just run.
    EXPECT_EQ(sys->framesDrawn(), 3);
}

TEST_F(RenderSystemFixture, ScreenshotPngDecodesWithTheRightSizeAndPixel) {
    Ball({0, 0}, 2, Color::FromBytes(10, 200, 30));
    // SetUp creates only dir, so writing the screenshot has to create the sub folder as well.
    std::string path = (dir / "sub" / "shot.png").string();
    // A time of 0 is already due, so the very next frame serves the request.
    Screenshot::Request(path, 0.0);
    engine.RunFrames(1);
    ASSERT_TRUE(fs::exists(path));
    SDL_Surface* loaded = ImageLibrary::Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    EXPECT_EQ(loaded->w, 540);
    EXPECT_EQ(loaded->h, 960);
    // Whatever layout the PNG was loaded with, RGBA32 puts the bytes in the order R, G, B, A on
    // every platform, which the indexing below depends on. The conversion returns a new surface,
    // so the loaded one can be freed at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    // Row 480, then 270 pixels of 4 bytes. Rows are stepped by pitch because SDL may pad them
    // beyond width * 4.
    const uint8_t* centre = static_cast<const uint8_t*>(rgba->pixels) + 480 * rgba->pitch + 270 * 4;
    EXPECT_EQ(centre[0], 10);
    EXPECT_EQ(centre[1], 200);
    EXPECT_EQ(centre[2], 30);
    const uint8_t* corner = static_cast<const uint8_t*>(rgba->pixels);
    EXPECT_EQ(corner[1], 0);
    SDL_FreeSurface(rgba);
}

TEST_F(RenderSystemFixture, CaptureRowsStartAtTheBottom) {
    GameObject* go = GameObject::Create("top bar");
    // A bar one unit high centred on 4.5 covers y from 4 to 5, the top 96 rows of the frame. At 10
    // units wide it reaches past both sides of the 5.625 unit view.
    go->transform()->SetPosition({0, 4.5f, 0});
    auto* r = go->AddComponent<MeshRenderer>();
    r->shape = ShapeKind::Box;
    r->size = {10, 1};
    r->SetSharedMaterials({Material::Create(Color::white())});
    Texture2D frame = Capture();
    EXPECT_EQ(frame.format(), TextureFormat::RGB24);
    EXPECT_EQ(frame.GetPixel(270, 955), Color::white());  // near the top: high y from the bottom
    EXPECT_EQ(frame.GetPixel(270, 5), Color::black());
    // And the PNG bytes of the picture decode back to it.
    Texture2D back;
    // PNG stores its top row first while GetPixel counts from the bottom, so encoding and decoding
    // must agree on the flip. Checking both ends of the picture catches a flip made on one side
    // only.
    ASSERT_TRUE(back.LoadImage(frame.EncodeToPNG()));
    EXPECT_EQ(back.width(), 540);
    EXPECT_EQ(back.GetPixel(270, 955), Color::white());
    EXPECT_EQ(back.GetPixel(270, 5), Color::black());
}

TEST_F(RenderSystemFixture, PassesRunInOrderAfterTheWorld) {
    // Declared before the passes, whose callbacks refer to it, so that it outlives them.
    std::vector<std::string> order;
    // The debug pass is added first but must run last: the DrawPassOrder value decides, not the
    // order of registration.
    ScopedDrawPass debug(DrawPassOrder::Debug, "late", [&](Renderer2D&) { order.push_back("debug"); });
    ScopedDrawPass ui(DrawPassOrder::UI, "ui", [&](Renderer2D& r) {
        order.push_back("ui");
        r.FillRect({0, 0, 10, 10}, Color::white());  // UI draws over the world in screen pixels
    });
    // The ball's centre is 0.05 * 96 = 4.8 px from the left and top edges and its radius is 24 px,
    // so without the UI square the pixel checked below would be red. That pixel, y = 957 from the
    // bottom, is row 2 from the top.
    Ball({-2.8125f + 0.05f, 5 - 0.05f}, 0.5f, Color::red());  // under the UI square
    Texture2D frame = Capture();
    EXPECT_EQ(order, (std::vector<std::string>{"ui", "debug"}));
    EXPECT_EQ(frame.GetPixel(2, 957), Color::white());
    // Removes the pass before its scope ends; the next frame must run only the debug pass.
    ui.Reset();
    order.clear();
    Capture();
    EXPECT_EQ(order, (std::vector<std::string>{"debug"}));
}

TEST_F(RenderSystemFixture, VirtualCameraDrivesTheMainCamera) {
    GameObject* target = GameObject::Create("target");
    target->transform()->SetPosition({3, -4, 0});
    auto* vcam = GameObject::Create("vcam")->AddComponent<VirtualCamera>();
    vcam->SetFollow(target);
    // The camera should end up at (3, -4, 0) + (0, 1, -10) = (3, -3, -10). The orthographic size
    // follows from the distance of 10 and half the field of view: 10 * tan(45 degrees) = 10, in
    // place of the 5 from SetUp.
    vcam->followOffset = {0, 1, -10};
    vcam->fieldOfView = 90;
    engine.RunFrames(1);
    EXPECT_NEAR(cam->transform()->position().x, 3, 1e-5);
    EXPECT_NEAR(cam->transform()->position().y, -3, 1e-5);
    EXPECT_NEAR(cam->orthographicSize, 10, 1e-4);
}

TEST_F(RenderSystemFixture, DebugDrawOnlyWhenEnabled) {
    int asked = 0;
    int id = DebugDraw::AddSource([&]() {
        ++asked;
        DebugDraw::DrawCircle({0, 0}, 1, Color::green());
    });
    DebugDraw::DrawLine({-1, 0}, {1, 0}, Color::red());  // disabled: dropped
    EXPECT_EQ(DebugDraw::queuedCount(), 0);
    Texture2D off = Capture();
    EXPECT_EQ(asked, 0);
    DebugDraw::SetEnabled(true);
    // A wider line covers the pixel at the exact radius completely, so its colour can be compared
    // without a tolerance.
    DebugDraw::SetLineWidth(3);
    Texture2D on = Capture();
    // The source was not asked for the frame drawn while disabled, and was asked once for this
    // one.
    EXPECT_EQ(asked, 1);
    // The outline crosses (1, 0): 96 px right of the centre.
    EXPECT_EQ(off.GetPixel(366, 480), Color::black());
    EXPECT_EQ(on.GetPixel(366, 480), Color::green());
    EXPECT_EQ(on.GetPixel(270, 480), Color::black());  // an outline, not a disc
    // The source refers to a local of this test but sits in static state, so it has to be removed
    // before the test returns.
    DebugDraw::RemoveSource(id);
    EXPECT_EQ(DebugDraw::queuedCount(), 0);
}

TEST_F(RenderSystemFixture, WorldTextIsDrawnWhereItsObjectIs) {
    GameObject* go = GameObject::Create("label");
    go->transform()->SetPosition({-1.5f, 2, 0});
    auto* tm = go->AddComponent<TextMesh>();
    tm->text = "<color=#00FF00>88</color>";
    tm->fontSize = 10;  // about a unit tall: ~96 px
    Texture2D frame = Capture();
    Vector3 c = cam->WorldToScreenPoint({-1.5f, 2, 0});
    // The label belongs at (270 - 1.5 * 96, 480 + 2 * 96) = (126, 672). Stepping by 2 in both
    // directions samples one pixel in four, so 200 hits stand for about 800 bright pixels. None
    // may lie outside the window of 80 by 60 px either side of that point.
    int green = 0, elsewhere = 0;
    for (int y = 0; y < 960; y += 2)
        for (int x = 0; x < 540; x += 2) {
            Color p = frame.GetPixel(x, y);
            if (p.g > 0.5f) {
                bool near = std::abs(x - c.x) < 80 && std::abs(y - c.y) < 60;
                (near ? green : elsewhere)++;
            }
        }
    EXPECT_GT(green, 200);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(RenderSystemFixture, CameraRendersIntoASquarePicture) {
    Ball({0, 0}, 1, Color::red());
    // The picture is returned directly, with no engine frame run. Its own height sets the scale,
    // not that of the window, so the ball's radius is only 6.4 px.
    Texture2D pic = sys->RenderCameraToTexture(*cam, 128, 128);
    ASSERT_EQ(pic.width(), 128);
    EXPECT_EQ(pic.GetPixel(64, 64), Color::red());
    // Half a unit of radius with 12.8 px per unit: 10 px away is background.
    EXPECT_EQ(pic.GetPixel(64 + 10, 64), Color::black());
    // A zero dimension gives an empty texture instead of a failure.
    EXPECT_TRUE(sys->RenderCameraToTexture(*cam, 0, 10).empty());
}

// Sets up the headless system without a camera, because the demo scene brings its own.
class RenderDemoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
        Screenshot::Reset();
        SceneManager::CreateScene("Demo");
        WindowOptions o;
        o.headless = true;
        ASSERT_NE(RenderSystem::Install(engine, o), nullptr);
    }
    void TearDown() override {
        Screenshot::Reset();
        Debug::SetEchoToStderr(true);
    }
    Engine engine;
};

TEST_F(RenderDemoFixture, DemoSceneRendersToAPng) {
    // Seeded before Build, so that whatever draws from Random repeats from run to run.
    Random::InitState(7);
    RenderDemo::Objects demo = RenderDemo::Build();
    ASSERT_NE(demo.camera, nullptr);
    // The trail needs time to grow and the burst to spread.
    Screenshot::Request("render-demo.png", 0.9);
    // Running on to 1.0 s carries the engine past the 0.9 s of the request, so the file is written
    // before it is read below.
    engine.RunFor(1.0f);
    ASSERT_EQ(Screenshot::results().size(), 1u);
    ASSERT_TRUE(Screenshot::results()[0].ok);
    Texture2D png;
    // The relative path puts the picture in the working directory, and it stays there after the
    // run.
    ASSERT_TRUE(png.LoadFile("render-demo.png"));
    EXPECT_EQ(png.width(), 540);
    EXPECT_EQ(png.height(), 960);
    EXPECT_GT(demo.trail->positionCount(), 5);
    EXPECT_GT(demo.burst->particleCount(), 0);
    // The virtual camera set the lens: 14 * tan(30 degrees).
    EXPECT_NEAR(demo.camera->orthographicSize, 8.083f, 1e-3);
    // The demo camera's background shows in a corner.
    Color corner = png.GetPixel(2, 2);
    // Storing a channel in 8 bits rounds it to a multiple of 1/255; one and a half steps leave
    // room for that.
    EXPECT_NEAR(corner.r, demo.camera->backgroundColor.r, 1.5 / 255);
    EXPECT_NEAR(corner.g, demo.camera->backgroundColor.g, 1.5 / 255);
    EXPECT_NEAR(corner.b, demo.camera->backgroundColor.b, 1.5 / 255);
}

}  // namespace
}  // namespace engine

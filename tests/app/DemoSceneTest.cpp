// The demo scene file (assets/scenes/Demo.json) run as the game runs it: the app's command line,
// set-up, type registration and scene loader, headless, with a screenshot at 1.5 s of game time.
// The checks read the written picture and compare pixels with the colours the file and its
// material files ask for, at places taken from the loaded objects (camera, rect transforms).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace pegfall {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb FromHex(const char* hex) {
    const unsigned v = static_cast<unsigned>(std::strtoul(hex + 1, nullptr, 16));
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}

int Distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

std::string Str(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class DemoScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Debug::SetEchoToStderr(false);
        folder_ = fs::temp_directory_path() / ("pegfall-demo-scene-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        errors_.clear();
        listener_ = engine::Debug::AddListener([](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Exception) errors_.push_back(text);
        });

        CommandLine cl;
        cl.headless = true;
        cl.scene = "Demo";
        cl.seconds = 1.5;  // the run stops on the frame the screenshot is drawn: objects stay as drawn
        cl.screenshotFile = (folder_ / "demo.png").string();
        cl.screenshotAt = 1.5;
        cl.dataDir = (folder_ / "data").string();
        cl.assetsDir = PEGFALL_SOURCE_ASSETS;
        app_ = std::make_unique<GameApp>(cl);
        exitCode_ = app_->Run();
        picture_ = std::make_unique<engine::Texture2D>();
        pictureLoaded_ = picture_->LoadFile(cl.screenshotFile);
    }

    static void TearDownTestSuite() {
        app_.reset();  // the engine and the scene go with it
        engine::Debug::RemoveListener(listener_);
        picture_.reset();
        fs::remove_all(folder_);
        engine::Debug::SetEchoToStderr(true);
    }

    void SetUp() override {
        ASSERT_EQ(exitCode_, 0);
        ASSERT_TRUE(pictureLoaded_) << "no screenshot was written";
        ASSERT_NE(engine::Camera::main(), nullptr);
    }

    static engine::GameObject* Object(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        return go;
    }

    // Screen pixels with the origin at the bottom-left, as the picture's rows are stored.
    static Vector2 ScreenOfWorld(Vector2 world) {
        Vector3 s = engine::Camera::main()->WorldToScreenPoint(Vector3{world.x, world.y, 0});
        return {s.x, s.y};
    }
    static Vector2 WorldOf(const std::string& name) {
        engine::GameObject* go = Object(name);
        return go ? Vector2(go->transform()->position()) : Vector2{};
    }
    static engine::Rect ScreenRectOf(const std::string& name) {
        engine::GameObject* go = Object(name);
        auto* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr) << name;
        return rt ? rt->worldRect() : engine::Rect{};
    }

    // Whether a spark of the burst is drawn over this screen point (the world pass only: the UI
    // covers them). Such points show the spark, not what the check is about, and are left out.
    static bool UnderASpark(Vector2 screen) {
        engine::GameObject* burst = engine::GameObject::Find("Burst");
        auto* effect = burst ? burst->GetComponent<engine::ParticleEffect>() : nullptr;
        if (!effect) return false;
        const float pxPerUnit = engine::Camera::main()->pixelRect().h / 16.0f;
        for (const auto& p : effect->particles()) {
            // The drawn size shrinks with age from p.size: half of it plus the rim bounds the disc.
            if ((ScreenOfWorld(p.position) - screen).magnitude() <= p.size * 0.5f * pxPerUnit + 2.0f) return true;
        }
        return false;
    }

    static Rgb PixelAt(Vector2 screen) {
        Color c = picture_->GetPixel(static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y)));
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255))};
    }

    // Pixels of a screen rectangle within `tolerance` of a colour.
    static int CountNear(const engine::Rect& area, Rgb want, int tolerance) {
        int n = 0;
        for (int y = static_cast<int>(area.yMin()); y < static_cast<int>(area.yMax()); ++y)
            for (int x = static_cast<int>(area.xMin()); x < static_cast<int>(area.xMax()); ++x)
                if (Distance(PixelAt({x + 0.5f, y + 0.5f}), want) <= tolerance) ++n;
        return n;
    }

    static engine::Rect ScreenRectOfWorld(Vector2 center, Vector2 halfSize) {
        Vector2 a = ScreenOfWorld(center - halfSize), b = ScreenOfWorld(center + halfSize);
        return engine::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }

    static inline fs::path folder_;
    static inline std::unique_ptr<GameApp> app_;
    static inline int exitCode_ = -1;
    static inline std::unique_ptr<engine::Texture2D> picture_;
    static inline bool pictureLoaded_ = false;
    static inline std::vector<std::string> errors_;
    static inline int listener_ = 0;
};

TEST_F(DemoScene, LoadsAndRunsWithoutErrors) {
    ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Demo");
    EXPECT_NEAR(engine::Time::time, 1.5, 1e-3);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(picture_->width(), 540);
    EXPECT_EQ(picture_->height(), 960);
}

// Solid fills: the material colours of world shapes and the colours of UI images.
TEST_F(DemoScene, ShapesAndImagesHaveTheColoursOfTheFile) {
    const engine::Rect button = ScreenRectOf("Button");
    const engine::Rect card = ScreenRectOf("Card1");
    const engine::Rect view = ScreenRectOf("ScrollView");
    const Vector2 pin = ScreenOfWorld({-3.6f, 5.6f});        // first pin: rim 0.32 across, face 60% of it
    const float pinRimPx = 0.13f * engine::Camera::main()->pixelRect().h / 16.0f;
    const struct {
        const char* what;
        Vector2 screen;
        const char* hex;
        int tolerance;
        bool world;
    } cases[] = {
        {"camera background, bottom-left corner", {3, 3}, "#161C2C", 1, true},
        {"camera background, top-right corner", {536, 956}, "#161C2C", 1, true},
        {"tilted bar (Bar material)", ScreenOfWorld(WorldOf("Bar")), "#FF8C42", 2, true},
        {"rounded platform face (second slot)", ScreenOfWorld(WorldOf("Platform")), "#285082", 2, true},
        {"rounded platform rim (first slot)", ScreenOfWorld(WorldOf("Platform") + Vector2{0.82f, 0}), "#78C8FF", 4, true},
        {"hexagon", ScreenOfWorld(WorldOf("Hexagon")), "#FFD666", 2, true},
        {"ring band", ScreenOfWorld(WorldOf("Ring") + Vector2{0.55f, 0}), "#50FFC8", 4, true},
        {"pin face", pin, "#5A6EA0", 4, true},
        {"pin rim", pin + Vector2{pinRimPx, 0}, "#EBF0FF", 8, true},
        {"button image beside its label", {button.xMin() + 0.05f * button.width, button.center().y}, "#FFC400", 1, false},
        {"first card's corner", {card.xMin() + 8, card.yMax() - 8}, "#FF5252", 1, false},
        {"scroll view background left of the cards", {view.xMin() + 4, view.center().y}, "#283050", 1, false},
    };
    int skipped = 0;
    for (const auto& c : cases) {
        if (c.world && UnderASpark(c.screen)) {
            ++skipped;
            continue;
        }
        Rgb got = PixelAt(c.screen);
        EXPECT_LE(Distance(got, FromHex(c.hex)), c.tolerance)
            << c.what << " at (" << c.screen.x << ", " << c.screen.y << "): got " << Str(got) << ", want " << c.hex;
    }
    EXPECT_LE(skipped, 3) << "most places are free of sparks";
}

// The ball follows the Animator's loop and its trail lies where the loop had it a moment ago, in
// the trail colour of that age blended over the background.
TEST_F(DemoScene, TheAnimatedBallDrawsItsTrailBehindIt) {
    const Vector2 ball = WorldOf("Mover");
    const Vector2 orbit = WorldOf("Orbit");
    std::string error;
    auto controller = engine::AnimatorController::Load("Data/Demo/OrbitController.json", error);
    ASSERT_NE(controller, nullptr) << error;
    const auto* state = controller->FindState("Orbit");
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->tracks.size(), 2u);
    auto at = [&](float t) { return orbit + Vector2{state->tracks[0].Evaluate(t), state->tracks[1].Evaluate(t)}; };
    EXPECT_NEAR((ball - at(1.5f)).magnitude(), 0.0f, 0.02f) << "the ball is where the loop puts it at 1.5 s";

    ASSERT_FALSE(UnderASpark(ScreenOfWorld(ball)) || UnderASpark(ScreenOfWorld(at(1.4f))) ||
                 UnderASpark(ScreenOfWorld(at(1.6f))))
        << "a spark covers a place this test reads; move the burst in the scene";
    Rgb got = PixelAt(ScreenOfWorld(ball));
    EXPECT_LE(Distance(got, FromHex("#FF6EB4")), 2) << "ball centre: " << Str(got);

    // Trail: time 0.9 s, startColor #FF6EB4E6 to endColor #7850FF00 by age.
    const float age = 0.1f / 0.9f;
    const Rgb s = FromHex("#FF6EB4"), e = FromHex("#7850FF"), bg = FromHex("#161C2C");
    const float alpha = (230.0f / 255.0f) * (1.0f - age);
    auto mix = [&](int a, int b, int back) {
        float c = a + (b - a) * age;
        return static_cast<int>(std::lround(c * alpha + back * (1.0f - alpha)));
    };
    const Rgb want{mix(s.r, e.r, bg.r), mix(s.g, e.g, bg.g), mix(s.b, e.b, bg.b)};
    got = PixelAt(ScreenOfWorld(at(1.4f)));
    EXPECT_LE(Distance(got, want), 10) << "trail 0.1 s behind: got " << Str(got) << ", want " << Str(want);
    // Ahead of the ball there is no trail: background there.
    got = PixelAt(ScreenOfWorld(at(1.6f)));
    EXPECT_LE(Distance(got, bg), 2) << "ahead of the ball: " << Str(got);
}

// Rich-text tags from the file: <color=...> colours part of a text, <size=N> makes part larger.
TEST_F(DemoScene, RichTextTagsColourAndSizeTheirParts) {
    const Vector2 goal = WorldOf("Goal Text");
    const engine::Rect goalArea = ScreenRectOfWorld(goal, {2.5f, 0.8f});
    EXPECT_GT(CountNear(goalArea, FromHex("#FFD54F"), 6), 150) << "the goal \"300\" in its tag colour";
    // The total "128" is drawn at <size=12> in a text of fontSize 7 (one point is 0.1 units): the
    // white part ("128/") stands about 0.95 units tall; without the tag it would be about 0.6.
    const Rgb white{255, 255, 255};
    int top = -1, bottom = -1;
    for (int y = static_cast<int>(goalArea.yMin()); y < static_cast<int>(goalArea.yMax()); ++y) {
        bool any = false;
        for (int x = static_cast<int>(goalArea.xMin()); x < static_cast<int>(goalArea.xMax()) && !any; ++x)
            any = Distance(PixelAt({x + 0.5f, y + 0.5f}), white) <= 8;
        if (any) {
            if (bottom < 0) bottom = y;
            top = y;
        }
    }
    const float pxPerUnit = engine::Camera::main()->pixelRect().h / 16.0f;
    ASSERT_GE(bottom, 0) << "no white text found";
    EXPECT_GT((top - bottom + 1) / pxPerUnit, 0.75f) << "the <size=12> part is large";

    EXPECT_GT(CountNear(ScreenRectOf("Caption"), FromHex("#FFD54F"), 6), 40) << "caption's coloured word";
    const Vector2 title = WorldOf("Title");
    EXPECT_GT(CountNear(ScreenRectOfWorld(title, {4.4f, 0.6f}), FromHex("#FF6E6E"), 6), 100) << "title's coloured word";
}

// The burst plays on awake with the count from the file; the button's call list fires another.
TEST_F(DemoScene, TheBurstPlaysAndTheButtonEmitsMore) {
    engine::GameObject* burst = Object("Burst");
    ASSERT_NE(burst, nullptr);
    auto* effect = burst->GetComponent<engine::ParticleEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->burstCount, 60);
    EXPECT_EQ(effect->particleCount(), 60) << "lifetimes of 2.4..3.2 s: all alive at 1.5 s";
    engine::GameObject* buttonGo = Object("Button");
    ASSERT_NE(buttonGo, nullptr);
    auto* button = buttonGo->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    button->Press();
    EXPECT_EQ(effect->particleCount(), 120);
}

}  // namespace
}  // namespace pegfall

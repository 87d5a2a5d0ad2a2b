/*
 * Plays the UI demo scene headless from a generated touch script, then checks the click count, the
 * status text, the scroll position and a PNG on disk. The scene is built and run for one frame
 * first, because the touch coordinates come from laid-out rectangles. The parsed script goes to
 * the input system and one run of 1.1 seconds covers the drag, the press and the picture. Input,
 * screen, screenshots and log echo are global, so the test resets them at its end.
 */
#include "engine/ui/UiDemo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

Vector2 CenterOf(const RectTransform* rt) { return rt->worldRect().center(); }

// The whole path a player takes: scripted touches through the input system, the dispatcher, the
// scroll view and the button, drawn headless by the render system and saved as a picture.
TEST(UiDemo, ScriptedTouchesDragTheScrollViewAndPressTheButtonThenRenderToAPng) {
    Debug::SetEchoToStderr(false);
    Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
    Screenshot::Reset();
    Input::Reset();
    Screen::Reset();
    Engine engine;
    SceneManager::CreateScene("UiDemo");
    WindowOptions o;
    o.headless = true;
    ASSERT_NE(RenderSystem::Install(engine, o), nullptr);
    UiSystem::Install(engine);
    InputSystem* input = InputSystem::Install(engine);
    Random::InitState(7);
    UiDemo::Objects demo = UiDemo::Build();
    engine.RunFrames(1);  // screen size from the renderer, first layout
    ASSERT_EQ(Screen::width(), o.width);

    const Vector2 view = CenterOf(demo.scroll->viewport.get());
    const Vector2 button = CenterOf(demo.button->gameObject()->GetComponent<RectTransform>());
    std::ostringstream script;
    script << "[{\"time\": 0.1, \"type\": \"down\", \"x\": " << view.x + 150 << ", \"y\": " << view.y << "},";
    // Eight moves walk the finger left in steps of 25: i = 1 is at view.x + 125 at 0.12 s, i = 8
    // at view.x - 50 at 0.26 s, a drag of 200 in all.
    for (int i = 1; i <= 8; ++i)
        script << "{\"time\": " << 0.1 + i * 0.02 << ", \"type\": \"move\", \"x\": " << view.x + 150 - i * 25 << ", \"y\": " << view.y << "},";
    // The release repeats the x of the last move, so it adds no movement; the button press at 0.5
    // s is a separate touch.
    script << "{\"time\": 0.3, \"type\": \"up\", \"x\": " << view.x - 50 << ", \"y\": " << view.y << "},"
           << "{\"time\": 0.5, \"type\": \"down\", \"x\": " << button.x << ", \"y\": " << button.y << "},"
           << "{\"time\": 0.6, \"type\": \"up\", \"x\": " << button.x << ", \"y\": " << button.y << "}]";
    std::string error;
    auto parsed = InputScript::Parse(script.str(), "demo-input", error);
    ASSERT_TRUE(parsed) << error;
    input->SetScript(std::move(*parsed));

    const auto png = std::filesystem::temp_directory_path() / "pegfall-ui-demo.png";
    Screenshot::Request(png.string(), 1.0);
    engine.RunFor(1.1f);

    EXPECT_EQ(*demo.clicks, 1);
    EXPECT_NE(demo.status->text.find("Pressed"), std::string::npos);
    EXPECT_GT(demo.scroll->horizontalNormalizedPosition(), 0.05f) << "the drag scrolled the cards";
    // An assertion that stops the test, because the next line indexes the first result.
    ASSERT_EQ(Screenshot::results().size(), 1u);
    EXPECT_TRUE(Screenshot::results()[0].ok);
    EXPECT_TRUE(std::filesystem::exists(png));
    // With an error code, remove reports a failure instead of throwing, so the resets below still
    // run.
    std::error_code ec;
    std::filesystem::remove(png, ec);
    Screenshot::Reset();
    Input::Reset();
    Screen::Reset();
    Debug::SetEchoToStderr(true);
}

}  // namespace
}  // namespace engine

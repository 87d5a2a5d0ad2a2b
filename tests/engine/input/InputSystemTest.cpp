/*
 * Follows input from its source through InputSystem and Input to what a component sees in its
 * Update. A probe component records the input state once per frame; the tests run a set number of
 * frames and then compare the records. Input comes either from a script or from events pushed into
 * SDL's queue. Input and Screen hold static state, so SetUp resets both before it builds a new
 * engine.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

namespace engine {
namespace {

// What a component saw of the input in one frame's Update.
struct Seen {
    int64_t frame;
    bool down, held, up;
    Vector3 mouse;
    int touches;
    // Means something only when `touches` is above 0; without a touch the probe stores Began as a
    // filler.
    TouchPhase phase;
    bool escapeDown;
};

class InputProbe : public Component {
public:
    std::vector<Seen> seen;
    void Update() override {
        seen.push_back({Time::frameCount, Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                        Input::GetMouseButtonUp(0), Input::mousePosition(), Input::touchCount(),
                        Input::touchCount() ? Input::GetTouch(0).phase : TouchPhase::Began,
                        Input::GetKeyDown(KeyCode::Escape)});
    }
};

class InputSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::Reset();
        engine_ = std::make_unique<Engine>();
        SceneManager::CreateScene("InputTest");
        probe_ = GameObject::Create("probe")->AddComponent<InputProbe>();
        system_ = InputSystem::Install(*engine_);
    }
    void TearDown() override {
        // The engine goes first, so anything its shutdown still does to Input is cleared by the
        // reset that follows.
        engine_.reset();
        Input::Reset();
    }
    std::unique_ptr<Engine> engine_;
    InputProbe* probe_ = nullptr;
    InputSystem* system_ = nullptr;
};

TEST_F(InputSystemTest, ScriptedTouchArrivesAsRealInputWouldAtItsTimes) {
    // 60 frames per second; frame n starts at game time (n - 1) / 60.
    std::string error;
    // At 60 frames per second 0.1 s is 6 frames after the start, which is frame 7, and 0.15 s is
    // frame 10. The other two entries name their frames directly.
    auto s = InputScript::Parse(R"([
        {"time": 0.1, "type": "down", "x": 100, "y": 300},
        {"time": 0.15, "type": "move", "x": 160, "y": 300},
        {"frame": 12, "type": "up", "x": 160, "y": 300},
        {"frame": 14, "type": "key", "key": "Escape"}
    ])", "tap.json", error);
    ASSERT_TRUE(s) << error;
    system_->SetScript(std::move(*s));
    engine_->RunFrames(16);

    ASSERT_EQ(probe_->seen.size(), 16u);
    // Frames count from 1 and the records from 0, so frame 7 is seen[6].
    auto at = [&](int frame) { return probe_->seen[static_cast<std::size_t>(frame - 1)]; };
    // Frame 7 starts at 0.1 s: the finger lands.
    EXPECT_EQ(at(6).touches, 0);
    EXPECT_TRUE(at(7).down);
    EXPECT_EQ(at(7).phase, TouchPhase::Began);
    // The scripted finger also drives the mouse position and button 0.
    EXPECT_EQ(at(7).mouse, (Vector3{100, 300, 0}));
    // With no new event the finger becomes Stationary, and `down` has lasted one frame while
    // `held` goes on.
    EXPECT_EQ(at(8).phase, TouchPhase::Stationary);
    EXPECT_FALSE(at(8).down);
    EXPECT_TRUE(at(8).held);
    // Frame 10 starts at 0.15 s: the move.
    EXPECT_EQ(at(10).phase, TouchPhase::Moved);
    EXPECT_EQ(at(10).mouse, (Vector3{160, 300, 0}));
    EXPECT_EQ(at(11).phase, TouchPhase::Stationary);
    EXPECT_TRUE(at(12).up);
    // A lifted finger is still listed, as Ended, for the frame of its release, and is gone in the
    // next.
    EXPECT_EQ(at(12).phase, TouchPhase::Ended);
    EXPECT_FALSE(at(12).held);
    EXPECT_EQ(at(13).touches, 0);
    EXPECT_TRUE(at(14).escapeDown);
    EXPECT_FALSE(at(15).escapeDown);
    EXPECT_TRUE(system_->script()->finished());
}

TEST_F(InputSystemTest, BadScriptFileIsRefusedAndRealInputGoesOn) {
    EXPECT_FALSE(system_->LoadScript("/nonexistent/taps.json"));
    EXPECT_EQ(system_->script(), nullptr);
    engine_->RunFrames(2);
    EXPECT_EQ(probe_->seen.size(), 2u);
}

TEST_F(InputSystemTest, InputFileComesFromTheCommandLine) {
    EXPECT_EQ(InputSystem::InputFileFromArgs({"pegfall", "--headless", "--input", "a.json"}), "a.json");
    EXPECT_EQ(InputSystem::InputFileFromArgs({"pegfall", "--input=b.json"}), "b.json");
    // "--input" as the last argument has no value after it, so there is no file.
    EXPECT_FALSE(InputSystem::InputFileFromArgs({"pegfall", "--input"}).has_value());
}

// The window system's events, pushed into SDL's queue (no window needed).
class InputSystemSdlTest : public InputSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Clears events left in the queue by starting SDL or by an earlier test, which would
        // otherwise reach this engine.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        InputSystemTest::SetUp();
        listener_ = Application::AddPauseListener([this](bool p) { pauses_.push_back(p); });
    }
    void TearDown() override {
        // The listener captures `this`, so it has to be removed before the fixture is destroyed.
        // Removing it ahead of the base TearDown also keeps engine shutdown out of `pauses_`.
        Application::RemovePauseListener(listener_);
        InputSystemTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // SDL_PushEvent copies the event into the queue, so the by-value parameter may go away
    // afterwards. It returns 1 when the event was queued.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void PushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        Push(e);
    }
    std::vector<bool> pauses_;
    int listener_ = 0;
};

// Losing focus and being minimised arrive together but must report one pause, and the two opposite
// events one resume. Four window events therefore give just {true, false}.
TEST_F(InputSystemSdlTest, FocusAndMinimiseBecomePauseOnceEach) {
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    engine_->RunFrames(1);
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    engine_->RunFrames(1);
    EXPECT_EQ(pauses_, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Application::isFocused());
}

TEST_F(InputSystemSdlTest, QuitEventAsksTheLoopToStop) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    engine_->RunFrames(5);
    EXPECT_TRUE(Application::quitRequested());
    // The frame that receives the quit event still runs its Update; the other four of the five
    // asked for do not run.
    EXPECT_EQ(probe_->seen.size(), 1u);
}

TEST_F(InputSystemSdlTest, MouseAndBackKeyEventsReachInputWithYFromTheBottom) {
    Screen::SetResolution(400, 800);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 50;
    down.button.y = 100;  // 100 pixels below the top edge
    Push(down);
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.sym = SDLK_AC_BACK;
    Push(back);
    // The copy is changed to the right button so that it can be told from the real left press: if
    // it got through, button 1 would be held.
    SDL_Event synthetic = down;  // a touch that SDL also reports as a mouse press
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.button = SDL_BUTTON_RIGHT;
    Push(synthetic);
    engine_->RunFrames(1);
    ASSERT_EQ(probe_->seen.size(), 1u);
    EXPECT_TRUE(probe_->seen[0].down);
    // SDL counts y down from the top and Input counts up from the bottom, so 100 in a window 800
    // high becomes 800 - 100 = 700.
    EXPECT_EQ(probe_->seen[0].mouse, (Vector3{50, 700, 0}));
    // The left mouse press also shows up as one touch, and the Android back key below as Escape.
    EXPECT_EQ(probe_->seen[0].touches, 1);
    EXPECT_TRUE(probe_->seen[0].escapeDown);
    EXPECT_FALSE(Input::GetMouseButton(1)) << "the touch's synthetic mouse press is ignored";
}

}  // namespace
}  // namespace engine

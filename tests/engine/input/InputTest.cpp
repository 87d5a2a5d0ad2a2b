/*
 * Feeds hand-made events to the static Input state and checks what a game would read back frame by
 * frame. A test frame is BeginFrame, then the posted events, then the queries, so the expectations
 * describe the state once that frame's events are in. Touches, the mouse buttons derived from
 * them, keys and typed text are followed over several frames, because most results depend on the
 * frames before. A separate test without the fixture checks that key names and key codes convert
 * both ways.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "engine/input/KeyCode.h"

namespace engine {
namespace {

using T = InputEvent::Type;

class InputTest : public ::testing::Test {
protected:
    // Input is static, so a finger or key left down by one test would still be down in the next;
    // resetting before and after keeps the tests independent of their order.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // BeginFrame has to come before the posts, so that the Down and Up flags and the deltas
    // describe these events alone. An empty list is still a frame: it moves the state on, for
    // example dropping a touch that ended in the frame before.
    static void Frame(std::initializer_list<InputEvent> events) {
        Input::BeginFrame();
        for (const InputEvent& e : events) Input::Post(e);
    }
    static InputEvent Finger(T t, int64_t id, float x, float y) { return InputEvent::Pointer(t, id, {x, y}); }
};

TEST_F(InputTest, FingerGoesThroughEveryPhaseOncePerFrame) {
    struct Step {
        std::vector<InputEvent> events;
        int count;
        TouchPhase phase;
        Vector2 position;
        Vector2 delta;
    };
    // Each row continues from the one above. In the second, two moves arrive in one frame and the
    // delta spans both: (18, 24) minus last frame's (10, 20) is (8, 4), not the (3, 4) of the last
    // event alone.
    const std::vector<Step> steps = {
        {{Finger(T::PointerDown, 7, 10, 20)}, 1, TouchPhase::Began, {10, 20}, {0, 0}},
        {{Finger(T::PointerMove, 7, 15, 20), Finger(T::PointerMove, 7, 18, 24)}, 1, TouchPhase::Moved, {18, 24}, {8, 4}},
        {{}, 1, TouchPhase::Stationary, {18, 24}, {0, 0}},
        {{Finger(T::PointerMove, 7, 18, 24)}, 1, TouchPhase::Stationary, {18, 24}, {0, 0}},  // no real move
        {{Finger(T::PointerUp, 7, 20, 24)}, 1, TouchPhase::Ended, {20, 24}, {2, 0}},
        {{}, 0, TouchPhase::Began, {0, 0}, {0, 0}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        Input::BeginFrame();
        for (const InputEvent& e : steps[i].events) Input::Post(e);
        ASSERT_EQ(Input::touchCount(), steps[i].count);
        // With no touch there is nothing to compare, so the phase and vectors in the last row are
        // mere placeholders.
        if (steps[i].count == 0) continue;
        const Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.phase, steps[i].phase);
        EXPECT_EQ(t.position, steps[i].position);
        EXPECT_EQ(t.deltaPosition, steps[i].delta);
        // The platform's pointer id 7 is not passed on; the finger gets the lowest free id, 0. The
        // raw position stays where the finger went down, through moves and release.
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.rawPosition, (Vector2{10, 20}));
    }
}

TEST_F(InputTest, FirstFingerDrivesMouseButtonZeroAndPointer) {
    Frame({Finger(T::PointerDown, 3, 100, 200)});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vector3{100, 200, 0}));

    Frame({Finger(T::PointerMove, 3, 110, 190)});
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vector3{110, 190, 0}));

    // A second finger is a touch but not the pointer.
    Frame({Finger(T::PointerDown, 4, 500, 500)});
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector3{110, 190, 0}));

    // In the frame of its release a finger is still listed as a touch; it leaves the list, and its
    // id becomes free, when the next frame begins.
    Frame({Finger(T::PointerUp, 3, 110, 190)});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // The remaining finger keeps id 1; a new finger takes the freed id 0.
    Frame({Finger(T::PointerDown, 9, 1, 1)});
    ASSERT_EQ(Input::touchCount(), 2);
    // List index and finger id are different things: finger 4 moves up to index 0 but keeps id 1,
    // while the newcomer sits at index 1 with id 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "finger 4 was down first, so no primary was free";
}

TEST_F(InputTest, LeftMouseButtonIsThePrimaryTouch) {
    Frame({InputEvent::Mouse(T::MouseMove, 0, {5, 5})});
    EXPECT_EQ(Input::touchCount(), 0) << "hovering is no touch";
    EXPECT_EQ(Input::mousePosition(), (Vector3{5, 5, 0}));

    Frame({InputEvent::Mouse(T::MouseButtonDown, 0, {40, 60})});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    Frame({InputEvent::Mouse(T::MouseMove, 0, {45, 60})});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Measured from the press at (40, 60) in the frame before: 45 - 40 = 5.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 0}));

    Frame({InputEvent::Mouse(T::MouseButtonDown, 1, {45, 60})});
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::touchCount(), 1) << "only the left button touches";

    Frame({InputEvent::Mouse(T::MouseButtonUp, 0, {45, 60})});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Releasing the left button leaves button 1 held, as the two are tracked apart.
    EXPECT_TRUE(Input::GetMouseButton(1));
    Frame({});
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, PressAndReleaseInOneFrameAreSeenOverTwoFrames) {
    // Down and up reach Input in the same frame. The release is held back one frame, so code that
    // polls once per frame sees first the press and then the release, for touches and keys alike.
    Frame({Finger(T::PointerDown, 1, 10, 10), Finger(T::PointerMove, 1, 12, 10), Finger(T::PointerUp, 1, 14, 10),
           InputEvent::Key(T::KeyDown, KeyCode::Escape), InputEvent::Key(T::KeyUp, KeyCode::Escape)});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

    Frame({});
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The delayed Ended touch reports where the finger was lifted, x = 14, not the press at 10 or
    // the move to 12.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{14, 10}));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    Frame({});
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, CancelEndsTheTouchAndReleasesThePointer) {
    Frame({Finger(T::PointerDown, 1, 10, 10)});
    Frame({Finger(T::PointerCancel, 1, 10, 10)});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    // A cancel reads as a release on the mouse side; only the touch phase tells it from a normal
    // lift.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame({Finger(T::PointerMove, 1, 50, 50)});  // stray events of a gone finger are ignored
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, KeysTextAndOutOfRangeQueries) {
    Frame({InputEvent::Key(T::KeyDown, KeyCode::A), InputEvent::Typed("h"), InputEvent::Typed("é")});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::anyKeyDown());
    // Typed pieces are joined in the order posted, and the string lasts for one frame only.
    EXPECT_EQ(Input::inputString(), "hé");
    Frame({InputEvent::Key(T::KeyDown, KeyCode::A)});  // a repeat while held changes nothing
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_EQ(Input::inputString(), "");

    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetMouseButtonDown(-1));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
    // An index outside the list yields a default Touch, with id 0 and phase Began. A real touch
    // can look the same, so callers must go by touchCount.
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(-1).phase, TouchPhase::Began);
}

TEST(KeyCodeNames, EveryKeyHasANameThatReadsBack) {
    // Walks the codes as integers, so it relies on them running without gaps from 1 up to Count; a
    // key added without a name fails here with its number.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto k = static_cast<KeyCode>(i);
        const char* name = KeyCodeName(k);
        ASSERT_NE(name, nullptr) << i;
        EXPECT_EQ(KeyCodeFromName(name), k) << name;
    }
    EXPECT_EQ(KeyCodeFromName("escape"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("Esc"), KeyCode::None);
    EXPECT_EQ(KeyCodeFromName(nullptr), KeyCode::None);
}

}  // namespace
}  // namespace engine

/*
 * Checks how input scripts, JSON lists of timed touch, mouse and key events, are parsed and then
 * fed into Input. A table of malformed scripts goes through Parse, and each must give no script
 * and an error that names the source and the fault. The delivery test plays the frame loop by
 * hand: it calls BeginFrame, passes a time and a frame number to DeliverDue, and looks at Input's
 * state. That state is static, so the test resets it before and after.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/Input.h"

namespace engine {
namespace {

struct BadScript {
    // Becomes the last part of the gtest name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    const char* text;
    const char* expected;  // a fragment the error must contain
};

class InputScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(InputScriptErrors, NamesTheSourceTheEventAndTheFault) {
    std::string error;
    // "taps.json" is only a label for the messages here; the text comes from the table and no file
    // is opened.
    auto s = InputScript::Parse(GetParam().text, "taps.json", error);
    EXPECT_FALSE(s.has_value());
    EXPECT_NE(error.find("taps.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// Events are numbered from 1 in the errors, so the 42 in second place is "event 2". The "syntax"
// row fails on its trailing comma, which JSON does not allow.
INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptErrors,
    ::testing::Values(
        BadScript{"syntax", R"([{"time": 1, "type": "down", "x": 1, "y": 2},])", "line 1"},
        BadScript{"notAList", R"({"time": 1})", "expected a JSON list"},
        BadScript{"notAnObject", R"([{"time":0,"type":"down","x":1,"y":1}, 42])", "event 2: expected an object"},
        BadScript{"noWhen", R"([{"type": "down", "x": 1, "y": 2}])", "missing \"time\" or \"frame\""},
        BadScript{"bothWhen", R"([{"time": 1, "frame": 3, "type": "down", "x": 1, "y": 2}])", "not both"},
        BadScript{"negativeTime", R"([{"time": -1, "type": "down", "x": 1, "y": 2}])", "\"time\" must be"},
        BadScript{"fractionalFrame", R"([{"frame": 1.5, "type": "down", "x": 1, "y": 2}])", "\"frame\" must be"},
        BadScript{"noType", R"([{"time": 1, "x": 1, "y": 2}])", "missing \"type\""},
        BadScript{"badType", R"([{"time": 1, "type": "tap", "x": 1, "y": 2}])", "unknown type \"tap\""},
        BadScript{"noY", R"([{"time": 1, "type": "move", "x": 1}])", "needs a number \"y\""},
        BadScript{"stringX", R"([{"time": 1, "type": "up", "x": "1", "y": 2}])", "needs a number \"x\""},
        BadScript{"badPosition", R"([{"time": 1, "type": "up", "position": [1]}])", "\"position\" must be [x, y]"},
        BadScript{"typo", R"([{"time": 1, "type": "up", "x": 1, "y": 2, "fnger": 1}])", "unknown member \"fnger\""},
        BadScript{"badKey", R"([{"time": 1, "type": "key", "key": "Esc"}])", "unknown key \"Esc\""},
        BadScript{"badFinger", R"([{"time": 1, "type": "down", "x": 1, "y": 2, "finger": -2}])", "\"finger\" must be"},
        BadScript{"badDevice", R"([{"time": 1, "type": "down", "x": 1, "y": 2, "device": "pen"}])", "\"device\" must be"},
        BadScript{"mouseCancel", R"([{"time": 1, "type": "cancel", "x": 1, "y": 2, "device": "mouse"}])", "cannot \"cancel\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputScript, MissingFileIsAClearError) {
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/dir/taps.json", error).has_value());
    EXPECT_NE(error.find("/nonexistent/dir/taps.json"), std::string::npos) << error;
}

TEST(InputScript, DeliversEachEventOnceWhenDueInFileOrder) {
    std::string error;
    auto s = InputScript::Parse(R"([
        {"time": 0.5, "type": "down", "x": 10, "y": 20},
        {"frame": 3, "type": "key", "key": "Escape"},
        {"time": 0.5, "type": "move", "position": [30, 20]},
        {"time": 1.0, "type": "up", "x": 30, "y": 20, "finger": 0}
    ])", "s.json", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->entries().size(), 4u);
    // The entry is one line of the script, but it holds two input events.
    EXPECT_EQ(s->entries()[1].events.size(), 2u) << "a key press is a down and an up";

    Input::Reset();
    Input::BeginFrame();
    EXPECT_EQ(s->DeliverDue(0.4, 1), 0);
    Input::BeginFrame();
    // Both entries for 0.5 are delivered, although the one for frame 3 stands between them: an
    // entry that is not due does not hold back those after it.
    EXPECT_EQ(s->DeliverDue(0.5, 2), 2);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{30, 20})) << "the move after the down, same frame";
    // A move in the frame of the touch-down changes the position but not the phase.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::BeginFrame();
    // DeliverDue counts entries, not events, so the key press counts as 1.
    EXPECT_EQ(s->DeliverDue(0.6, 3), 1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(s->finished());
    Input::BeginFrame();
    // The time is far past 1.0, yet the entry is neither dropped nor repeated; the call after this
    // one returns 0.
    EXPECT_EQ(s->DeliverDue(5.0, 9), 1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(s->finished());
    EXPECT_EQ(s->DeliverDue(9.0, 99), 0);
    Input::Reset();
}

TEST(InputScript, LoadsAFile) {
    const auto path = std::filesystem::temp_directory_path() / "pegfall_input_script_test.json";
    {
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before Load opens it.
        std::ofstream(path) << R"([{"time": 0, "type": "down", "x": 1, "y": 2, "device": "mouse"}])";
    }
    std::string error;
    auto s = InputScript::Load(path.string(), error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->entries().size(), 1u);
    // "device": "mouse" turns "down" into a mouse button event.
    EXPECT_EQ(s->entries()[0].events[0].type, InputEvent::Type::MouseButtonDown);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine

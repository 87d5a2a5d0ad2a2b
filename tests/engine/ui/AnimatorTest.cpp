/*
 * Checks the animator's state machine: which state it is in, when triggers are used up, what its
 * tracks write and how a controller is read from JSON. Two small controllers are built in code and
 * given to an Animator through MakeAnimator; the tests then set parameters by name or hash and
 * call Step, or run whole frames, before they look at currentState. What the tracks of a newly
 * entered state write is checked only after one more step.
 */
#include "engine/ui/Animator.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

using testing::UiFixture;
using PT = AnimatorController::ParameterType;
using CM = AnimatorController::ConditionMode;

// The cup: Idle until "Shoot", a 0.25 s squash, then back to Idle.
std::shared_ptr<AnimatorController> CupController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Shoot", PT::Trigger);
    c->AddState("Idle");
    auto& shoot = c->AddState("Shoot", 0.25f);
    // Each key is a time and a value: full height at 0 s, 0.8 at 0.1 s and full again at 0.25 s.
    // The empty path stands for the animator's own object, where the trigger test reads the scale.
    shoot.tracks.push_back({"", AnimatorController::Property::LocalScaleY, {{0, 1}, {0.1f, 0.8f}, {0.25f, 1}}});
    c->AddTransition("Idle", "Shoot").conditions.push_back({"Shoot", CM::If, 0});
    // There is no condition, so the exit time is what ends the state; a transition with neither is
    // rejected when read from JSON.
    c->AddTransition("Shoot", "Idle").hasExitTime = true;
    return c;
}

// The success panel's stars: one state per count, entered from any state when "StarCount" equals it.
std::shared_ptr<AnimatorController> StarController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("StarCount", PT::Int, 0);
    for (int n = 0; n <= 3; ++n) {
        auto& s = c->AddState("Star" + std::to_string(n));
        for (int i = 1; i <= 3; ++i) {
            // Each state sets all three children, not just those that are on: for n = 2 the values
            // are 1, 1, 0. Without the zeros, going from three stars to one would leave the others
            // showing.
            s.tracks.push_back({"Star" + std::to_string(i), AnimatorController::Property::Active, {{0, i <= n ? 1.0f : 0.0f}}});
        }
        c->AddTransition("Any", "Star" + std::to_string(n)).conditions.push_back({"StarCount", CM::Equals, static_cast<float>(n)});
    }
    return c;
}

class AnimatorTest : public UiFixture {
protected:
    Animator* MakeAnimator(std::shared_ptr<AnimatorController> c) {
        GameObject* go = GameObject::Create("Animated");
        Animator* a = go->AddComponent<Animator>();
        a->controller = std::move(c);
        return a;
    }
};

TEST_F(AnimatorTest, TriggerIsUsedUpByTheTransitionThatTestsIt) {
    Animator* a = MakeAnimator(CupController());
    const int shoot = Animator::StringToHash("Shoot");
    a->Step(0.0f);
    EXPECT_EQ(a->currentState(), "Idle");

    a->SetTrigger(shoot);
    EXPECT_TRUE(a->IsTriggerSet(shoot));
    a->Step(1.0f / 60);
    EXPECT_EQ(a->currentState(), "Shoot");
    EXPECT_FALSE(a->IsTriggerSet(shoot)) << "consumed";

    // A trigger set while no transition of the state tests it waits for one that does.
    a->SetTrigger("Shoot");
    a->Step(0.1f);
    // This is the key at 0.1 s, so the 1/60 s step that entered the state did not count towards
    // its time; with it the scale would be about 0.822.
    EXPECT_NEAR(a->transform()->localScale().y, 0.8f, 1e-5);
    EXPECT_EQ(a->currentState(), "Shoot");
    EXPECT_TRUE(a->IsTriggerSet(shoot));
    a->Step(0.2f);  // past the exit time
    EXPECT_EQ(a->currentState(), "Idle");
    // The step before took one transition, back to Idle, and left the trigger set although Idle
    // tests it. It takes another step to use it.
    a->Step(0.01f);
    EXPECT_EQ(a->currentState(), "Shoot") << "the waiting trigger fires now";
    EXPECT_FALSE(a->IsTriggerSet(shoot));

    // A trigger reset before the next frame fires nothing.
    a->Step(0.3f);
    a->Step(0.01f);
    ASSERT_EQ(a->currentState(), "Idle");
    a->SetTrigger(shoot);
    a->ResetTrigger(shoot);
    a->Step(0.01f);
    EXPECT_EQ(a->currentState(), "Idle");
}

TEST_F(AnimatorTest, IntegerParameterSelectsTheStarState) {
    Animator* a = MakeAnimator(StarController());
    // The tracks find these children by name, so the names have to match the paths in
    // StarController.
    for (int i = 1; i <= 3; ++i) RectTransform::Create("Star" + std::to_string(i), a->transform());
    int entered = 0;
    a->onStateEntered.AddListener([&](const std::string&) { ++entered; });
    auto star = [&](int i) { return a->transform()->Find("Star" + std::to_string(i))->gameObject()->activeSelf(); };

    const int id = Animator::StringToHash("StarCount");
    a->SetInteger(id, 2);
    EXPECT_EQ(a->GetInteger("StarCount"), 2);
    a->Step(0.01f);
    EXPECT_EQ(a->currentState(), "Star2");
    a->Step(0.01f);  // applies the state's tracks
    EXPECT_TRUE(star(1));
    EXPECT_TRUE(star(2));
    EXPECT_FALSE(star(3));
    // The count so far is a baseline, so the check does not depend on whether entering the default
    // state was reported too. StarCount is still 2, so the condition of the Any transition holds
    // on the next step as well.
    const int after = entered;
    a->Step(0.01f);
    EXPECT_EQ(entered, after) << "an Any transition does not re-enter the state it is in";
    a->SetInteger("StarCount", 3);
    a->Step(0.01f);
    a->Step(0.01f);
    EXPECT_EQ(a->currentState(), "Star3");
    EXPECT_TRUE(star(3));
}

TEST_F(AnimatorTest, RunsInGameTimeThroughUpdate) {
    Animator* a = MakeAnimator(CupController());
    Frame();
    a->SetTrigger("Shoot");
    Frame();
    ASSERT_EQ(a->currentState(), "Shoot");
    // Time::timeScale is global, so it has to go back to 1 below. The 60 frames make 1 s, four
    // times the length of the state; the 20 after them make 0.33 s, enough to pass 0.25 s.
    Time::timeScale = 0.0f;
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(a->currentState(), "Shoot") << "paused game time holds the state";
    Time::timeScale = 1.0f;
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(a->currentState(), "Idle");
}

TEST_F(AnimatorTest, UnknownOrMistypedParameterIsWarnedOnceAndIgnored) {
    Animator* a = MakeAnimator(CupController());
    int warnings = 0;
    // Three bad calls give two warnings: one for the unknown name, though it is used twice, and
    // one for the trigger set as a bool. The listener refers to the local counter, so it is
    // removed before the test ends.
    const int id = Debug::AddListener([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Warning && m.find("parameter") != std::string::npos) ++warnings;
    });
    Debug::SetEchoToStderr(false);
    a->SetInteger("Nope", 3);
    a->SetInteger("Nope", 4);
    a->SetBool("Shoot", true);  // a trigger, not a bool
    Debug::SetEchoToStderr(true);
    Debug::RemoveListener(id);
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(a->GetInteger("Nope"), 0);
    EXPECT_FALSE(a->IsTriggerSet(Animator::StringToHash("Shoot")));
    EXPECT_NE(Animator::StringToHash("Shoot"), Animator::StringToHash("shoot"));
}

TEST(AnimatorControllerJson, ReadsTheDocumentedForm) {
    const Json j = Json::parse(R"({
        "parameters": [{"name": "Shoot", "type": "Trigger"}, {"name": "StarCount", "type": "Int", "default": 1}],
        "defaultState": "Idle",
        "states": [{"name": "Idle"},
                   {"name": "Shoot", "length": 0.25,
                    "tracks": [{"path": "Cup", "property": "LocalScaleY", "keys": [[0, 1], [0.1, 0.8], [0.25, 1]]}]}],
        "transitions": [{"from": "Idle", "to": "Shoot", "conditions": [{"parameter": "Shoot", "mode": "If"}]},
                        {"from": "Shoot", "to": "Idle", "exitTime": 1.0},
                        {"from": "Any", "to": "Idle", "conditions": [{"parameter": "StarCount", "mode": "Equals", "threshold": 0}]}]
    })");
    std::string error;
    auto c = AnimatorController::FromJson(j, "cup.json", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->defaultState, "Idle");
    ASSERT_EQ(c->states.size(), 2u);
    // Half way from 1 at 0 s to 0.8 at 0.1 s is 0.9. Past the last key the track holds its last
    // value.
    EXPECT_FLOAT_EQ(c->states[1].tracks[0].Evaluate(0.05f), 0.9f);
    EXPECT_FLOAT_EQ(c->states[1].tracks[0].Evaluate(9.0f), 1.0f);
    EXPECT_TRUE(c->transitions[1].hasExitTime);
    EXPECT_FLOAT_EQ(c->FindParameter("StarCount")->defaultValue, 1.0f);
}

// A document that parses as JSON but makes no valid controller, with a piece of the message it
// should give.
struct BadController {
    const char* name;
    const char* json;
    const char* expected;
};

class AnimatorControllerErrors : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorControllerErrors, NameTheSourceAndTheFault) {
    std::string error;
    // FromJson returns null on a fault and puts the reason in error, along with the source name it
    // was given.
    auto c = AnimatorController::FromJson(Json::parse(GetParam().json), "anim.json", error);
    EXPECT_FALSE(c);
    EXPECT_NE(error.find("anim.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// Keep each row to one fault, as a message about another would lack the expected text.
// ModeMismatch, for example, tests an Int parameter with If, the mode the cup uses for its
// trigger, and KeysOutOfOrder puts a key at 1 s before one at 0 s.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorControllerErrors,
    ::testing::Values(
        BadController{"NoStates", R"({"parameters": []})", "missing \"states\""},
        BadController{"BadType", R"({"parameters": [{"name": "a", "type": "Str"}], "states": [{"name": "S"}]})", "unknown type \"Str\""},
        BadController{"BadProperty", R"({"states": [{"name": "S", "tracks": [{"property": "Size", "keys": [[0, 1]]}]}]})", "unknown property \"Size\""},
        BadController{"KeysOutOfOrder", R"({"states": [{"name": "S", "tracks": [{"property": "LocalScale", "keys": [[1, 1], [0, 2]]}]}]})", "time order"},
        BadController{"UnknownTarget", R"({"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "T", "exitTime": 1}]})", "no state \"T\""},
        BadController{"UnknownParameter", R"({"states": [{"name": "S"}], "transitions": [{"from": "Any", "to": "S", "conditions": [{"parameter": "p"}]}]})", "no parameter \"p\""},
        BadController{"ModeMismatch", R"({"parameters": [{"name": "n", "type": "Int"}], "states": [{"name": "S"}], "transitions": [{"from": "Any", "to": "S", "conditions": [{"parameter": "n", "mode": "If"}]}]})", "does not fit"},
        BadController{"NeverFires", R"({"states": [{"name": "S"}, {"name": "T"}], "transitions": [{"from": "S", "to": "T"}]})", "needs a condition or an exit time"},
        BadController{"DuplicateState", R"({"states": [{"name": "S"}, {"name": "S"}]})", "second state"},
        BadController{"BadDefault", R"({"defaultState": "X", "states": [{"name": "S"}]})", "default state \"X\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine

// The view base: element arrays, enumerations and button binding.
#include "engine/ui/Button.h"
#include "game/metagame/views/TitleView.h"
#include "tests/game/metagame/MetagameWorld.h"

static_assert(static_cast<int>(TitleView::TXT::Max) == 4 && static_cast<int>(TitleView::TXT::Level) == 3);
static_assert(static_cast<int>(TitleView::BTN::Max) == 2 && static_cast<int>(TitleView::BTN::BallSkin) == 1);
static_assert(static_cast<int>(TitleView::IF::Max) == 0 && static_cast<int>(TitleView::IMG::Max) == 0);
static_assert(static_cast<int>(CoinHud::TXT::FXCoin) == 1 && static_cast<int>(CoinHud::BTN::Max) == 0);

namespace {

// A coin counter whose scene gives it one text where it needs two, and a button bound to a
// view with its id.
constexpr const char* kShortScene = R"({"objects": [
  {"id": "hud", "name": "Hud", "components": [
    {"type": "RectTransform"},
    {"type": "CoinHud", "fields": {"m_Txt": ["label"]}}],
   "children": [{"id": "label", "name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
  {"name": "Press", "components": [
    {"type": "RectTransform"}, {"type": "Image"},
    {"type": "Button", "fields": {"onClick": [{"target": "hud", "method": "CoinHud.OnButtonEvent", "arg": 4},
                                              {"target": "hud", "method": "UIMono.NULL_Event_UIVisible"}]}}]}
]})";

class UIMonoTest : public MetagameWorld {};

}  // namespace

TEST_F(UIMonoTest, AnArrayShorterThanTheViewNeedsIsReportedAndReadsAsNone) {
    Moravel::Core::User::Init();
    Moravel::Core::User::SetCoin(12);
    std::string error;
    ASSERT_TRUE(engine::SceneFile::LoadText(*engine::SceneManager::GetActiveScene(), kShortScene, "short.json", &error))
        << error;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "[Moravel.UI.UIMono.Awake] CoinHud on \"Hud\": m_Txt holds 1 elements, the view needs 2; the missing "
              "ones are left empty");
    engine.RunFrames(2);
    Moravel::Core::User::SetCoin(40);  // the count runs without its floating label
    engine.RunFor(1.2f);
    EXPECT_EQ(engine::GameObject::Find("Label")->GetComponent<engine::Text>()->text, "40");
    EXPECT_EQ(errors.size(), 1u);

    // A button bound with an id reaches the view's handler (the counter ignores it).
    engine::GameObject::Find("Press")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(UIMonoTest, TheShippedTitleFillsEveryArrayItsViewNeeds) {
    ASSERT_NE(LoadScene("Title"), nullptr);
    engine.RunFrames(2);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

/*
 * Checks how pointer and keyboard events reach buttons, toggles, input fields and scroll views. A
 * test builds elements on the canvas made in SetUp, feeds events through Frame or Tap, and then
 * reads click counts or widget state. The event system gives the press to the topmost element
 * under the pointer that accepts raycasts, and a plain button clicks only if the release is over
 * it too. Sorting order, canvas groups, masks and the choice of the current EventSystem decide
 * what gets through.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {

using testing::UiFixture;

// A button that fires when pressed rather than on release, at most twice a second of real time.
class PressButton : public Button {
public:
    // Real time of the last click fired; negative until the first.
    double lastFired = -1.0;
    void OnPointerDown(PointerEventData& e) override {
        Button::OnPointerDown(e);
        // Real time keeps the limit working when game time is paused. A press that comes too soon
        // returns before lastFired is set, so it does not extend the wait.
        if (lastFired >= 0.0 && Time::realtimeSinceStartup - lastFired < 0.5) return;
        onClick.Invoke();
        lastFired = Time::realtimeSinceStartup;
    }
    // Left empty because Button fires onClick on a click, which would count the release as well.
    void OnPointerClick(PointerEventData&) override {}
};

class EventSystemTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas_ = MakeCanvas("Canvas");
    }
    // A button centred at `pos` (canvas units from the centre) counting its clicks.
    template <class B = Button>
    B* MakeButton(const std::string& name, Vector2 pos, Vector2 size, int* clicks, Transform* parent = nullptr) {
        Image* img = MakeImage(name, parent ? parent : canvas_->transform(), pos, size);
        B* b = img->gameObject()->AddComponent<B>();
        // The listener keeps only the pointer, so the counter has to live as long as the button
        // can be clicked.
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Adding canvas units to a screen position works while one unit is one pixel.
    static Vector2 At(Vector2 canvasOffset) { return Center() + canvasOffset; }
    Canvas* canvas_ = nullptr;
};

TEST_F(EventSystemTest, TopmostGraphicTakesThePointer) {
    int under = 0, over = 0;
    MakeButton("Under", {0, 0}, {300, 300}, &under);
    MakeButton("Over", {50, 0}, {100, 100}, &over);  // later sibling: drawn on top
    Tap(At({50, 0}));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap(At({-100, 0}));  // only the big one there
    EXPECT_EQ(under, 1);

    // A canvas with a higher sorting order wins whatever the creation order.
    Canvas* top = MakeCanvas("Top", 3);
    int topClicks = 0;
    // The button covers x from 30 to 70, so a tap at 50 lies in all three and the canvas order
    // decides: 5 beats 3, then 0 loses to 3.
    MakeButton("TopButton", {50, 0}, {40, 40}, &topClicks, top->transform());
    canvas_->sortingOrder = 5;
    Tap(At({50, 0}));
    EXPECT_EQ(over, 2) << "sorting order 5 is above 3";
    canvas_->sortingOrder = 0;
    Tap(At({50, 0}));
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(over, 2);
}

TEST_F(EventSystemTest, NonTargetsAndGroupsThatDoNotBlockLetThePointerThrough) {
    int clicks = 0;
    MakeButton("Button", {0, 0}, {200, 200}, &clicks);
    Image* cover = MakeImage("Cover", canvas_->transform(), {0, 0}, {400, 400});

    Tap(Center());
    EXPECT_EQ(clicks, 0) << "an image on top blocks the button";
    cover->raycastTarget = false;
    Tap(Center());
    EXPECT_EQ(clicks, 1);

    // Back to a raycast target, so that the group alone decides whether the cover blocks.
    cover->raycastTarget = true;
    auto* group = cover->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Tap(Center());
    EXPECT_EQ(clicks, 2) << "a group that does not block raycasts is transparent to the pointer";
    group->blocksRaycasts = true;
    Tap(Center());
    EXPECT_EQ(clicks, 2);
    // The cover counts as an object under the pointer though no click handler was put on it.
    EXPECT_TRUE(eventSystem_->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, GroupsAboveDecideInteraction) {
    int clicks = 0;
    RectTransform* panel = RectTransform::Create("Panel", canvas_->transform(), {500, 500});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    Button* b = MakeButton("Button", {0, 0}, {200, 200}, &clicks, panel->transform());
    // The button's own interactable flag stays true; IsInteractable also asks the groups above it.
    group->interactable = false;
    Tap(Center());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->IsInteractable());
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);

    // A group that ignores its parents starts afresh.
    auto* inner = b->gameObject()->AddComponent<CanvasGroup>();
    inner->ignoreParentGroups = true;
    EXPECT_TRUE(b->IsInteractable());
    Tap(Center());
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    Tap(Center());
    EXPECT_EQ(clicks, 1);

    // Alphas multiply down the hierarchy.
    group->alpha = 0.5f;
    // With the panel's group counted again, the alpha is 0.5 * 0.5 = 0.25.
    inner->ignoreParentGroups = false;
    inner->alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(b->gameObject()), 0.25f);
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOverTheButton) {
    int clicks = 0;
    MakeButton("Button", {0, 0}, {200, 200}, &clicks);
    Frame({Down(Center())});
    // 300 above the centre is well clear of the button, whose top edge is at 100. The two gestures
    // each miss one end, the release first and then the press.
    Frame({Move(At({0, 300}))});
    Frame({Up(At({0, 300}))});
    EXPECT_EQ(clicks, 0) << "released elsewhere";
    Frame({Down(At({0, 300}))});
    Frame({Move(Center())});
    Frame({Up(Center())});
    EXPECT_EQ(clicks, 0) << "pressed elsewhere";
    Frame({Down(Center())});
    Frame({Move(At({5, 0}))});
    Frame({Up(At({5, 0}))});
    EXPECT_EQ(clicks, 1) << "a small move stays a click";
}

TEST_F(EventSystemTest, PressButtonFiresOnThePressOnlyAndAtMostTwiceASecond) {
    int clicks = 0;
    auto* b = MakeButton<PressButton>("Fast", {0, 0}, {200, 200}, &clicks);
    b->interactable = false;  // fires all the same: the press hook decides
    Frame({Down(Center())});
    EXPECT_EQ(clicks, 1);
    Frame();
    Frame({Up(Center())});
    EXPECT_EQ(clicks, 1) << "the release fires nothing";
    // 0.4 s later (24 frames): too soon.
    for (int i = 0; i < 21; ++i) Frame();
    Frame({Down(Center())});
    Frame({Up(Center())});
    EXPECT_EQ(clicks, 1);
    // More than half a second passes, so the press limit cannot be the reason that the gesture
    // below fires nothing.
    for (int i = 0; i < 30; ++i) Frame();
    Frame({Down(At({0, 500}))});  // pressed elsewhere, released over it: nothing
    Frame({Move(Center())});
    Frame({Up(Center())});
    EXPECT_EQ(clicks, 1);
    Frame({Down(Center())});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, DraggingAScrollViewReleasesTheButtonWithoutAClick) {
    int clicks = 0;
    RectTransform* view = RectTransform::Create("View", canvas_->transform(), {600, 300});
    view->gameObject()->AddComponent<Image>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = RectTransform::Create("Content", view->transform(), {1200, 300});
    scroll->content = content;
    scroll->vertical = false;
    MakeButton("Item", {0, 0}, {100, 100}, &clicks, content->transform());
    Frame({Down(Center())});
    // After 5 pixels the press still belongs to the button. The move to -60 makes it a drag, which
    // the scroll view takes over, so the release gives no click.
    Frame({Move(At({-5, 0}))});  // within the drag threshold
    Frame({Move(At({-60, 0}))});
    EXPECT_TRUE(scroll->dragging());
    Frame({Up(At({-60, 0}))});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(scroll->dragging());
}

TEST_F(EventSystemTest, MaskClipsThePointer) {
    RectTransform* view = RectTransform::Create("View", canvas_->transform(), {200, 200});
    view->gameObject()->AddComponent<RectMask2D>();
    int clicks = 0;
    // The button reaches from -400 to 400 and the mask from -100 to 100, so 300 is on the button
    // but clipped, and 90 is inside both.
    MakeButton("Wide", {0, 0}, {800, 100}, &clicks, view->transform());
    Tap(At({300, 0}));
    EXPECT_EQ(clicks, 0) << "outside the mask";
    Tap(At({90, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, SwitchedOffDispatcherDeliversNothing) {
    int clicks = 0;
    MakeButton("Button", {0, 0}, {200, 200}, &clicks);
    eventSystem_->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    Tap(Center());
    EXPECT_EQ(clicks, 0);
    eventSystem_->SetEnabled(true);
    Tap(Center());
    EXPECT_EQ(clicks, 1);
    // Only the first enabled dispatcher acts.
    auto* second = GameObject::Create("Second")->AddComponent<EventSystem>();
    // The tap below adds one click, not two, so the second system stays idle while the first is
    // current. Deactivating the first one's object hands over to the second.
    EXPECT_EQ(EventSystem::current(), eventSystem_);
    Tap(Center());
    EXPECT_EQ(clicks, 2);
    eventSystem_->gameObject()->SetActive(false);
    EXPECT_EQ(EventSystem::current(), second);
    Tap(Center());
    EXPECT_EQ(clicks, 3);
}

TEST_F(EventSystemTest, ToggleFlipsOnClickAndReportsTheValue) {
    Image* box = MakeImage("Toggle", canvas_->transform(), {0, 0}, {100, 100});
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    Image* check = MakeImage("Check", box->transform(), {0, 0}, {60, 60});
    check->raycastTarget = false;
    // The toggle shows its state through this graphic's alpha, 1 when on and 0 when off.
    toggle->graphic = check;
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    EXPECT_TRUE(toggle->isOn());
    Tap(Center());
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FLOAT_EQ(check->crossFadeColor.a, 0.0f);
    Tap(Center());
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FLOAT_EQ(check->crossFadeColor.a, 1.0f);
    toggle->SetIsOn(true);  // unchanged: no event
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    // The toggle is off here, so a tap that got through would turn it on.
    toggle->interactable = false;
    Tap(Center());
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(EventSystemTest, InputFieldTakesTypedTextAndEndsOnReturnEscapeOrElsewhere) {
    Image* bg = MakeImage("Field", canvas_->transform(), {0, 0}, {400, 80});
    auto* field = bg->gameObject()->AddComponent<InputField>();
    RectTransform* label = RectTransform::Create("Label", bg->transform(), {380, 60});
    Text* text = label->gameObject()->AddComponent<Text>();
    text->raycastTarget = false;
    field->textComponent = text;
    // The limit counts characters, not bytes: é takes two bytes in UTF-8, so a limit of five bytes
    // would leave hél after the backspace below.
    field->characterLimit = 5;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

    Tap(Center());
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(Input::textInputActive());
    Frame({InputEvent::Typed("héllo!"), InputEvent::Key(InputEvent::Type::KeyDown, KeyCode::Backspace)});
    EXPECT_EQ(field->text(), "héll") << "cut to five characters, then one removed";
    EXPECT_EQ(text->text, "héll");
    Frame({InputEvent::Key(InputEvent::Type::KeyUp, KeyCode::Backspace), InputEvent::Key(InputEvent::Type::KeyDown, KeyCode::Return)});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"héll"}));

    Tap(Center());
    // Escape drops the typed x but still ends the edit, so onEndEdit fires with the restored text,
    // the second entry in the list below.
    Frame({InputEvent::Typed("x"), InputEvent::Key(InputEvent::Type::KeyDown, KeyCode::Escape)});
    EXPECT_EQ(field->text(), "héll") << "escape restores the text";
    Tap(Center());
    Frame({InputEvent::Typed("o")});
    Tap(At({0, 500}));  // pressing elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_EQ(ended, (std::vector<std::string>{"héll", "héll", "héllo"}));
}

TEST_F(EventSystemTest, ClickHandlerMayDestroyTheButton) {
    int clicks = 0;
    Button* b = MakeButton("Button", {0, 0}, {200, 200}, &clicks);
    // This runs inside the event system's dispatch, after the counting listener from MakeButton,
    // so the dispatch has to cope with the button being destroyed in the middle of its own click.
    // The pointer b must not be used after the first tap.
    b->onClick.AddListener([b] { Destroy(b->gameObject()); });
    Tap(Center());
    EXPECT_EQ(clicks, 1);
    Tap(Center());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine

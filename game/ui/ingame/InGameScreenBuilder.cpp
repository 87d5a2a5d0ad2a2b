/*
 * Assembles the in-game UI as one object tree: small helpers make rects, texts, images, buttons
 * and switches, one function per panel combines them, and InGameScreenBuilder::Build runs those
 * under a single canvas. Positions are offsets from an anchor point, with y growing upward. Each
 * panel function hands its panel to the shared UIManager; the pause, debug, success and fail
 * panels also get a component of their own, holding pointers to the widgets it works with. Buttons
 * reach the level manager through function objects and UIManager through calls bound by class and
 * method name.
 */
#include "game/ui/ingame/InGameScreenBuilder.h"

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/shared/GameEventListener.h"
#include "game/ui/ingame/IntValueMonitor.h"
#include "game/ui/ingame/ScoreMonitor.h"
#include "game/ui/ingame/UIFail.h"
#include "game/ui/ingame/UIManager.h"
#include "game/ui/ingame/UIPause.h"
#include "game/ui/ingame/UIPauseDebug.h"
#include "game/ui/ingame/UISuccess.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace Script::UI {

namespace {

// ---- the look: sizes in units of a 1080 x 1920 portrait screen ----
// A thumb covers about 9 mm, some 140 units on a phone of this width: every control is taller.
constexpr Vector2 kWideButton{640, 170};
// Fits both cards that hold switches: 40 units remain on each side of the 900 wide pause card and
// 80 on each side of the 980 wide debug card.
constexpr Vector2 kToggleRow{820, 140};
constexpr int kTitleSize = 96;
constexpr int kBodySize = 64;
constexpr int kButtonTextSize = 68;
constexpr int kSmallSize = 48;

constexpr Color kInk = Color::FromBytes(43, 45, 66);
// The fourth byte is the alpha: 185 of 255 covers about 73 percent, so the board stays faintly
// visible behind a panel.
constexpr Color kDim = Color::FromBytes(10, 12, 28, 185);
constexpr Color kCard = Color::FromBytes(252, 252, 255, 248);
constexpr Color kGreen = Color::FromBytes(46, 184, 114);
constexpr Color kOrange = Color::FromBytes(243, 156, 18);
constexpr Color kBlue = Color::FromBytes(52, 152, 219);
constexpr Color kPurple = Color::FromBytes(142, 68, 173);
constexpr Color kRed = Color::FromBytes(231, 76, 60);
constexpr Color kRowGray = Color::FromBytes(228, 231, 238);
constexpr Color kStarOff = Color::FromBytes(205, 208, 218);
constexpr Color kStarOn = Color::FromBytes(255, 199, 44);
constexpr Color kHudBack = Color::FromBytes(0, 0, 0, 110);

// One point serves as both anchors and as the pivot, so `pos` is the distance from that point of
// the parent to the same point of the new rect. With anchor {0, 1} and pos {50, -120}, the top
// left corner lies 50 right of and 120 below the parent's top left corner.
RectTransform* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent, size);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(pos);
    return rt;
}

RectTransform* Centered(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    return Node(name, parent, {0.5f, 0.5f}, pos, size);
}

// With the anchors in opposite corners the size is relative to the parent, so a zero size delta
// means exactly the parent's size, also after the parent is resized.
RectTransform* Stretch(const std::string& name, Transform* parent) {
    RectTransform* rt = RectTransform::Create(name, parent, {0, 0});
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

// The text takes no touches, so a tap on a caption reaches the button or switch image behind it.
// Horizontal overflow keeps a line that is wider than its rect on one line instead of wrapping it.
engine::Text* AddText(RectTransform* rt, const std::string& text, int size, Color color, bool bold = false,
                      TextAnchor align = TextAnchor::MiddleCenter) {
    auto* t = rt->gameObject()->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->fontStyle = bold ? engine::Text::FontStyle::Bold : engine::Text::FontStyle::Normal;
    t->alignment = align;
    t->raycastTarget = false;
    t->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
    return t;
}

engine::Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& text,
                    int fontSize, Color color, bool bold = false) {
    return AddText(Centered(name, parent, pos, size), text, fontSize, color, bold);
}

// An image takes touches unless told otherwise. Buttons and switch rows rely on this to be hit,
// and the dimming uses it to keep taps from what lies behind the panel.
engine::Image* AddImage(RectTransform* rt, Color color, bool raycastTarget = true) {
    auto* img = rt->gameObject()->AddComponent<engine::Image>();
    img->color = color;
    img->raycastTarget = raycastTarget;
    return img;
}

// Callers that pass no `onClick` bind the returned button themselves, usually with a call by name.
// The caption is a stretched child, so it follows the button when that is moved or resized.
engine::Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& text,
                           Color color, std::function<void()> onClick = nullptr) {
    RectTransform* rt = Centered(name, parent, pos, size);
    AddImage(rt, color);
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    AddText(Stretch("Label", rt->transform()), text, kButtonTextSize, Color::white(), true);
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return button;
}

// Both parts are needed by UIPauseDebug, which holds the switch and its label; BuildPause uses the
// switch alone.
struct ToggleParts {
    engine::Toggle* toggle;
    engine::Text* label;
};

// A row with a check box on its left and a label that the panel rewrites.
ToggleParts MakeToggle(const std::string& name, Transform* parent, Vector2 pos, const std::string& text) {
    RectTransform* rt = Centered(name, parent, pos, kToggleRow);
    AddImage(rt, kRowGray);
    auto* toggle = rt->gameObject()->AddComponent<engine::Toggle>();
    RectTransform* box = Node("Box", rt->transform(), {0, 0.5f}, {30, 0}, {100, 100});
    // Neither the box nor the check mark takes touches; the image of the whole row does, so a tap
    // anywhere on the row switches it.
    AddImage(box, Color::white(), false);
    RectTransform* check = Centered("Check", box->transform(), {0, 0}, {70, 70});
    // The toggle shows and hides only its graphic, the check mark; the white box behind it stays
    // visible in both states.
    toggle->graphic = AddImage(check, kGreen, false);
    RectTransform* label = RectTransform::Create("Label", rt->transform(), {0, 0});
    label->SetAnchors({0, 0}, {1, 1});
    // The box ends at 30 + 100 = 130, so the label starts 30 units after it. With the right inset
    // of 20, a row of 820 leaves 640 for the text.
    label->SetOffsetMin({160, 0});
    label->SetOffsetMax({-20, 0});
    return {toggle, AddText(label, text, kSmallSize + 4, kInk, false, TextAnchor::MiddleLeft)};
}

// A full-screen panel that dims the board and holds a centred card.
RectTransform* DimmedPanel(const std::string& name, Transform* parent, Vector2 cardSize, RectTransform*& card) {
    RectTransform* panel = Stretch(name, parent);
    // The dimming is created before the card, and later siblings are drawn on top, so it covers
    // the board but not the card.
    AddImage(Stretch("Dim", panel->transform()), kDim);
    card = Centered("Card", panel->transform(), {0, 0}, cardSize);
    AddImage(card, kCard);
    return panel;
}

// Subscribes one UIManager method to a game event. An unset event is skipped, so the screens can
// be built with some assets left out; that event then simply has no effect here. `method` must be
// a name registered for UIManager in RegisterInGameUiTypes.
void ListenTo(GameObject* host, const std::shared_ptr<CustomEvent::GameEvent>& event, UIManager* ui, const char* method) {
    if (!event) return;
    auto* l = host->AddComponent<CustomEvent::GameEventListener>();
    l->gameEvent = event;
    l->response.AddCall(ui, "UIManager", method);
}

// The manager is looked up at the moment of the press, so the screens may be built before it
// exists and may outlive it; without a manager the press does nothing.
void CallManager(void (PegfallManager::*op)()) {
    if (PegfallManager* m = PegfallManager::Instance.get()) (m->*op)();
}

// Wraps a manager operation for a click listener. Only the member pointer is captured, by value,
// so no manager pointer can go stale inside a button.
std::function<void()> OnManager(void (PegfallManager::*op)()) {
    return [op] { CallManager(op); };
}

void BuildWaiting(UIManager& ui, Transform* root) {
    RectTransform* panel = Stretch("WaitingToStartPanel", root);
    // The whole screen is the start control; the title overlay's own buttons lie above it.
    RectTransform* start = Stretch("StartButton", panel->transform());
    // A fully transparent image is still a touch target; without it the button would have nothing
    // for a tap to hit.
    AddImage(start, Color::clear());
    auto* button = start->gameObject()->AddComponent<engine::Button>();
    button->transition = engine::Selectable::Transition::None;
    // The level manager is told first and the screens second, so the game start is under way when
    // UIManager changes panels.
    button->onClick.AddListener(OnManager(&PegfallManager::OnGameStart));
    button->onClick.AddCall(&ui, "UIManager", "OnGameStart");
    // Anchored at the bottom centre, its lower edge 300 units above the screen's. The text lets
    // touches through to the start control behind it.
    RectTransform* hint = Node("TapToStart", panel->transform(), {0.5f, 0}, {0, 300}, {900, 140});
    AddText(hint, "TAP TO START", 84, Color::white(), true);
    ui.waitingToStartPanel = panel->gameObject();
}

void BuildRunning(UIManager& ui, Transform* root) {
    RectTransform* panel = Stretch("RunningPanel", root);
    engine::Button* pause = MakeButton("PauseButton", panel->transform(), {0, 0}, {150, 150}, "II", kHudBack);
    // MakeButton centres its rect, so the button is moved to the top right corner afterwards. With
    // the pivot in that corner, the 150 unit square covers 40 to 190 units from the right edge and
    // 110 to 260 from the top.
    RectTransform* prt = pause->gameObject()->GetComponent<RectTransform>();
    prt->SetAnchors({1, 1}, {1, 1});
    prt->SetPivot({1, 1});
    prt->SetAnchoredPosition({-40, -110});
    pause->onClick.AddCall(&ui, "UIManager", "OnGamePause");

    RectTransform* score = Node("ScoreText", panel->transform(), {0, 1}, {50, -120}, {560, 90});
    auto* monitor = score->gameObject()->AddComponent<ScoreMonitor>();
    monitor->text = AddText(score, "Score 0", 56, Color::white(), true, TextAnchor::MiddleLeft);

    // The score row above reaches down to 120 + 90 = 210, so this one starts 5 units lower.
    RectTransform* balls = Node("BallsLeft", panel->transform(), {0, 1}, {50, -215}, {560, 80});
    AddText(Node("Caption", balls->transform(), {0, 0.5f}, {0, 0}, {190, 80}), "BALLS", 44, Color::white(), false,
            TextAnchor::MiddleLeft);
    // Starts where the 190 wide caption ends.
    RectTransform* count = Node("Count", balls->transform(), {0, 0.5f}, {190, 0}, {300, 80});
    // The monitor's other target, `inGameText`, stays unset, so it writes to this text alone.
    auto* ballMonitor = count->gameObject()->AddComponent<IntValueMonitor>();
    ballMonitor->text = AddText(count, "", 56, Color::white(), true, TextAnchor::MiddleLeft);
    ui.runningPanel = panel->gameObject();
}

void BuildPause(UIManager& ui, Transform* root, const InGameScreenAssets& assets) {
    RectTransform* card = nullptr;
    RectTransform* panel = DimmedPanel("PausePanel", root, {900, 920}, card);
    Transform* c = card->transform();
    Label("Title", c, {0, 330}, {820, 130}, "PAUSED", kTitleSize, kInk, true);
    engine::Text* level = Label("LevelText", c, {0, 200}, {820, 100}, "", kBodySize, kInk);
    ToggleParts haptic = MakeToggle("HapticToggle", c, {0, 10}, "Vibration");
    MakeButton("ResumeButton", c, {0, -250}, kWideButton, "RESUME", kGreen)->onClick.AddCall(&ui, "UIManager", "OnGameResume");
    // The component sits on the panel object itself, so it is enabled and disabled together with
    // the panel.
    auto* p = panel->gameObject()->AddComponent<UIPause>();
    p->levelText = level;
    p->hapticToggle = haptic.toggle;
    p->globalLevelData = assets.globalLevelData;
    ui.pausePanel = panel->gameObject();
}

void BuildPauseDebug(UIManager& ui, Transform* root, const InGameScreenAssets& assets) {
    RectTransform* card = nullptr;
    RectTransform* panel = DimmedPanel("PauseDebugPanel", root, {980, 1720}, card);
    Transform* c = card->transform();
    Label("Title", c, {0, 760}, {900, 110}, "DEBUG PAUSE", 84, kPurple, true);
    engine::Text* level = Label("LevelText", c, {0, 660}, {900, 80}, "", kBodySize, kInk);
    // This text goes to UIManager, whereas the level text above it goes to UIPauseDebug below.
    ui.levelTextOnPause = Label("MapName", c, {0, 585}, {900, 64}, "", kSmallSize, kInk);

    ToggleParts levelToggle = MakeToggle("LevelTextToggle", c, {0, 450}, "Level Text On");
    ToggleParts mapToggle = MakeToggle("MapSetToggle", c, {0, 290}, "Normal Maps");
    ToggleParts shootToggle = MakeToggle("ShootingTypeToggle", c, {0, 130}, "ARROW_TIMING");

    // With columns 300 apart, a width of 270 leaves gaps of 30. The three span -435 to 435, inside
    // the card's -490 to 490.
    const Vector2 third{270, 150};
    MakeButton("PrevButton", c, {-300, -40}, third, "PREV", kBlue, OnManager(&PegfallManager::GotoPrevLevel));
    MakeButton("RetryButton", c, {0, -40}, third, "RETRY", kOrange, OnManager(&PegfallManager::RetryCurrentLevel));
    MakeButton("NextButton", c, {300, -40}, third, "NEXT", kBlue, OnManager(&PegfallManager::GotoNextLevel));
    MakeButton("WinButton", c, {-300, -220}, third, "WIN", kGreen, OnManager(&PegfallManager::ForceSuccessTest));
    // This one goes to the input manager, so it cannot use OnManager and makes the same check for
    // a missing instance itself.
    MakeButton("BallsButton", c, {0, -220}, third, "77", kGreen, [] {
        if (InputManager* input = InputManager::Instance.get()) input->UnlimitBallTest();
    });
    // Left without a handler for now: its target, the UIPauseDebug component, is added further
    // down, and the call is bound once that exists.
    engine::Button* coins = MakeButton("CoinButton", c, {300, -220}, third, "+100", kOrange);
    MakeButton("ResumeButton", c, {0, -620}, kWideButton, "RESUME", kGreen)->onClick.AddCall(&ui, "UIManager", "OnGameResume");

    auto* d = panel->gameObject()->AddComponent<UIPauseDebug>();
    d->globalLevelData = assets.globalLevelData;
    d->levelText = level;
    d->onOffLevelToggle = levelToggle.toggle;
    d->onOffLevelText = levelToggle.label;
    d->onCPITestToggle = mapToggle.toggle;
    d->onCPITestText = mapToggle.label;
    d->shootingTypeToggle = shootToggle.toggle;
    d->shootingTypeText = shootToggle.label;
    d->showLevelTextEvent = assets.showLevelTextEvent;
    d->hideLevelTextEvent = assets.hideLevelTextEvent;
    coins->onClick.AddCall(d, "UIPauseDebug", "OnCoinAdd");
    ui.pauseDebugPanel = panel->gameObject();
}

void BuildSuccess(UIManager& ui, Transform* root, const InGameScreenAssets& assets) {
    RectTransform* card = nullptr;
    RectTransform* panel = DimmedPanel("SuccessPanel", root, {920, 1180}, card);
    Transform* c = card->transform();
    Label("Title", c, {0, 470}, {860, 130}, "LEVEL CLEAR!", kTitleSize, kGreen, true);
    engine::Text* level = Label("LevelText", c, {0, 350}, {860, 90}, "", kBodySize, kInk);

    // The animator goes on this object, and the controller addresses the stars by paths relative
    // to it, such as "Star1/Fill". The names given in the loop must therefore match those in
    // StarDisplayController.
    RectTransform* stars = Centered("Stars", c, {0, 170}, {760, 240});
    for (int i = 0; i < 3; ++i) {
        // Gives -240, 0 and 240 for the three stars; slots 220 wide then leave gaps of 20.
        const float x = (static_cast<float>(i) - 1.0f) * 240.0f;
        // The middle star sits a little higher, as on a podium.
        RectTransform* slot = Centered("Star" + std::to_string(i + 1), stars->transform(), {x, i == 1 ? 30.0f : 0.0f}, {220, 220});
        // The grey star is always there; the golden one lies exactly over it as "Fill", and the
        // animator only switches and scales that child, so a star not won shows grey.
        AddText(slot, "\u2605", 200, kStarOff);
        AddText(Stretch("Fill", slot->transform()), "\u2605", 200, kStarOn);
    }
    auto* animator = stars->gameObject()->AddComponent<engine::Animator>();
    animator->controller = InGameScreenBuilder::StarDisplayController();

    Label("ScoreCaption", c, {0, 0}, {860, 70}, "SCORE", kSmallSize, kInk);
    engine::Text* score = Label("ScoreText", c, {0, -85}, {860, 110}, "0", 92, kInk, true);
    engine::Button* next = MakeButton("NextButton", c, {0, -290}, kWideButton, "NEXT", kGreen,
                                      OnManager(&PegfallManager::GotoNextLevel));
    engine::Button* retry = MakeButton("RetryButton", c, {0, -480}, {640, 150}, "RETRY", kOrange,
                                       OnManager(&PegfallManager::RetryCurrentLevel));

    auto* s = panel->gameObject()->AddComponent<UISuccess>();
    s->globalLevelData = assets.globalLevelData;
    s->levelText = level;
    s->scoreText = score;
    // UISuccess gets the animator whose "StarCount" parameter selects how many stars are shown.
    s->starAnimator = animator;
    s->nextGameBtn = next;
    s->retryGameBtn = retry;
    ui.successPanel = panel->gameObject();
}

void BuildFail(UIManager& ui, Transform* root, const InGameScreenAssets& assets) {
    RectTransform* card = nullptr;
    RectTransform* panel = DimmedPanel("FailPanel", root, {900, 760}, card);
    Transform* c = card->transform();
    Label("Title", c, {0, 250}, {840, 130}, "FAILED", kTitleSize, kRed, true);
    engine::Text* level = Label("LevelText", c, {0, 120}, {840, 90}, "", kBodySize, kInk);
    MakeButton("RetryButton", c, {0, -170}, kWideButton, "RETRY", kOrange, OnManager(&PegfallManager::RetryCurrentLevel));
    auto* f = panel->gameObject()->AddComponent<UIFail>();
    f->globalLevelData = assets.globalLevelData;
    f->levelText = level;
    ui.failPanel = panel->gameObject();
}

}  // namespace

// Creates the root, canvas and manager, then the panels, then the event listeners, and activates
// the root last. UIManager has to exist before the panels, since each of them stores itself there.
UIManager* InGameScreenBuilder::Build(const InGameScreenAssets& assets) {
    GameObject* root = GameObject::Create("InGameUI");
    // Everything is wired before anything wakes: UIManager's Awake then finds its panels.
    root->SetActive(false);
    RectTransform::Ensure(root);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 10;
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // Expand scales by the smaller of the two screen ratios, so the canvas never gets smaller than
    // the reference. A 1080 x 2400 screen gives a scale of 1 and a canvas of 1080 x 2400: the
    // extra height is added instead of cropping the width.
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    auto* ui = root->AddComponent<UIManager>();
    Transform* t = root->transform();

    // First child, so the panels' dimming lies over it.
    RectTransform* levelRect = Node("LevelText", t, {0.5f, 1}, {0, -110}, {700, 120});
    ui->levelText = AddText(levelRect, "Lv.1", 80, Color::white(), true);

    BuildWaiting(*ui, t);
    BuildRunning(*ui, t);
    BuildPause(*ui, t, assets);
    BuildPauseDebug(*ui, t, assets);
    BuildSuccess(*ui, t, assets);
    BuildFail(*ui, t, assets);
    // The waiting panel is left out on purpose of the loop, as it is the screen to begin with. The
    // others are switched off while the root is still inactive, so their components do not wake
    // when the root is activated.
    for (const auto* p : {&ui->runningPanel, &ui->pausePanel, &ui->pauseDebugPanel, &ui->successPanel, &ui->failPanel}) {
        (*p)->SetActive(false);
    }

    ListenTo(root, assets.successEvent, ui, "OnGameSuccess");
    ListenTo(root, assets.failEvent, ui, "OnGameFail");
    ListenTo(root, assets.gotoFirstUIEvent, ui, "Init");
    ListenTo(root, assets.showLevelTextEvent, ui, "ShowLevelText");
    ListenTo(root, assets.hideLevelTextEvent, ui, "HideLevelText");

    root->SetActive(true);
    return ui;
}

// Builds one state per star count from 0 to 3. Each state sets all three fills, so it does not
// depend on which state was shown before.
std::shared_ptr<engine::AnimatorController> InGameScreenBuilder::StarDisplayController() {
    using AC = engine::AnimatorController;
    auto c = std::make_shared<AC>();
    c->AddParameter("StarCount", AC::ParameterType::Int, 0);
    for (int n = 0; n <= 3; ++n) {
        AC::State& s = c->AddState("Stars" + std::to_string(n));
        for (int i = 1; i <= 3; ++i) {
            const std::string path = "Star" + std::to_string(i) + "/Fill";
            const bool on = i <= n;
            // A single key at time 0 holds the fill on or off for the whole state. In "Stars2",
            // fills 1 and 2 get 1 and fill 3 gets 0.
            s.tracks.push_back({path, AC::Property::Active, {{0.0f, on ? 1.0f : 0.0f}}});
            if (on) {
                // Each won star pops in after the one before it.
                const float at = 0.25f * static_cast<float>(i - 1);
                // The scale goes from 0 to 1.3 and settles at 1. Star 1 runs from 0 to 0.3, star 2
                // from 0.25 to 0.55 and star 3 from 0.5 to 0.8, so each starts just before the
                // previous one has settled.
                s.tracks.push_back({path, AC::Property::LocalScale, {{at, 0.0f}, {at + 0.15f, 1.3f}, {at + 0.3f, 1.0f}}});
            }
        }
        // Leaving from "Any" lets a new count lead straight to its state, whichever state is
        // current. The conditions are equalities on different numbers, so at most one of them
        // holds.
        c->AddTransition("Any", s.name).conditions.push_back({"StarCount", AC::ConditionMode::Equals, static_cast<float>(n)});
    }
    // Agrees with the parameter's initial value of 0, so no star is lit until a count is set.
    c->defaultState = "Stars0";
    return c;
}

}  // namespace Script::UI

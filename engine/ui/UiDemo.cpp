/*
 * Builds a sample UI in code on top of the render demo and returns pointers to the parts a caller
 * may want to drive or inspect. Two helpers do the repeated work: Place makes a box of fixed size
 * at an anchor point, and Label makes a text that fills its parent. Creation order matters,
 * because siblings made later are drawn over earlier ones. The button's listener links the click
 * counter to the status label, and both live under the same canvas as the button.
 */
#include "engine/ui/UiDemo.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// Keeps the demo's click count alive with its objects.
class DemoCounter : public Component {
public:
    // Both Objects::clicks and the button's listener point straight at this field, so they are
    // valid only while the component exists.
    int clicks = 0;
};

// Both anchors are the same point, so the box keeps its given size when the parent resizes, and
// pos is an offset from that point.
RectTransform* Place(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent, size);
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
    return rt;
}

Text* Label(const std::string& name, Transform* parent, const std::string& text, int size, TextAnchor align, Color c) {
    RectTransform* rt = RectTransform::Create(name, parent);
    // Anchors on opposite corners with a zero size delta make the label exactly as large as its
    // parent, and it follows when the parent resizes.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    Text* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->color = c;
    // Lets the pointer hit pass through the text to the control's own image beneath it.
    t->raycastTarget = false;
    return t;
}

}  // namespace

UiDemo::Objects UiDemo::Build(Scene* scene) {
    Objects out;
    out.world = RenderDemo::Build(scene);

    GameObject* es = GameObject::Create("EventSystem", scene);
    out.eventSystem = es->AddComponent<EventSystem>();

    GameObject* canvasGo = GameObject::Create("Canvas", scene);
    RectTransform::Ensure(canvasGo);
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // The sizes and positions below are chosen for this width of 1080 units: the panel, 1000 wide,
    // leaves 80 units to spare.
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.0f;
    out.canvas = canvasGo->AddComponent<Canvas>();
    auto* counter = canvasGo->AddComponent<DemoCounter>();
    out.clicks = &counter->clicks;
    Transform* root = canvasGo->transform();

    // Title bar across the top.
    RectTransform* bar = RectTransform::Create("TitleBar", root);
    bar->SetAnchors({0, 1}, {1, 1});
    bar->SetPivot({0.5f, 1});
    // The anchors span the full top edge, so an x of 0 means as wide as the canvas, while 150 is
    // the actual height. With the pivot on the top edge, position 0 makes the bar hang down from
    // the top.
    bar->SetSizeDelta({0, 150});
    bar->SetAnchoredPosition({0, 0});
    bar->gameObject()->AddComponent<Image>()->color = Color::FromBytes(20, 24, 40, 220);
    Label("Title", bar->transform(), "UI <color=#7FD4FF>toolkit</color> demo", 64, TextAnchor::MiddleCenter, Color::white());

    // A half-faded panel behind the controls.
    RectTransform* panel = Place("Panel", root, {0.5f, 0}, {0, 470}, {1000, 700});
    panel->gameObject()->AddComponent<Image>()->color = Color::FromBytes(12, 16, 30);
    // The group fades just the panel: the controls are its siblings under the canvas, not its
    // children, so they keep their full opacity.
    panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.75f;

    // The scroll view: a clipped viewport and a row of cards that sizes itself to its items.
    RectTransform* view = Place("ScrollView", root, {0.5f, 0}, {0, 640}, {900, 260});
    view->gameObject()->AddComponent<Image>()->color = Color::FromBytes(40, 48, 80);
    // Clips the cards below this object. The background image on the same object is collected
    // before its mask applies, so this mask does not clip it.
    view->gameObject()->AddComponent<RectMask2D>();
    out.scroll = view->gameObject()->AddComponent<ScrollRect>();
    out.scroll->vertical = false;
    // The width starts at 0 because the size fitter below sets it from the row: 8 cards of 200, 7
    // gaps of 24 and 20 of padding at each end make 1808. The view is 900 wide, which leaves 908
    // to scroll.
    RectTransform* content = RectTransform::Create("Content", view->transform(), {0, 220});
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    // Anchor and pivot both sit at the left middle, so the fitted width grows to the right and the
    // first card starts at the view's left end.
    content->SetPivot({0, 0.5f});
    content->SetAnchoredPosition({0, 0});
    auto* row = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 24;
    row->padding = {20, 20, 0, 0};
    row->childAlignment = TextAnchor::MiddleLeft;
    // The row positions the cards but leaves their own 200 by 200 size alone; without forced
    // expansion they also stay packed at the set spacing.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    content->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    const Color cards[] = {Color::FromBytes(255, 82, 82), Color::FromBytes(255, 196, 0), Color::FromBytes(76, 217, 100),
                           Color::FromBytes(64, 156, 255), Color::FromBytes(200, 90, 255), Color::FromBytes(255, 140, 66),
                           Color::FromBytes(80, 255, 200), Color::FromBytes(255, 110, 180)};
    // The count must not exceed the number of entries in cards, which is indexed by i.
    for (int i = 0; i < 8; ++i) {
        RectTransform* card = RectTransform::Create("Card" + std::to_string(i + 1), content->transform(), {200, 200});
        card->gameObject()->AddComponent<Image>()->color = cards[i];
        Label("Number", card->transform(), std::to_string(i + 1), 90, TextAnchor::MiddleCenter, Color::FromBytes(20, 24, 40));
    }
    out.scroll->content = content;
    out.scroll->viewport = view;

    // The button and what it reports.
    RectTransform* btn = Place("Button", root, {0.5f, 0}, {-200, 330}, {440, 150});
    Image* btnImage = btn->gameObject()->AddComponent<Image>();
    btnImage->color = Color::FromBytes(255, 196, 0);
    out.button = btn->gameObject()->AddComponent<Button>();
    Label("Label", btn->transform(), "<b>Press me</b>", 60, TextAnchor::MiddleCenter, Color::FromBytes(30, 30, 30));
    RectTransform* statusRt = Place("Status", root, {0.5f, 0}, {0, 190}, {900, 80});
    out.status = statusRt->gameObject()->AddComponent<Text>();
    out.status->fontSize = 44;
    out.status->alignment = TextAnchor::MiddleCenter;
    out.status->color = Color::white();
    out.status->text = "Not pressed yet";
    out.status->raycastTarget = false;
    // Copied out so that the listener captures plain pointers by value; out is a local, and a
    // reference to it would dangle once Build has returned.
    int* clicks = out.clicks;
    Text* status = out.status;
    out.button->onClick.AddListener([clicks, status] {
        ++*clicks;
        // The count picks the ending: 1 gives "Pressed 1 time", 2 gives "Pressed 2 times".
        status->text = "Pressed <color=#FFD54F>" + std::to_string(*clicks) + "</color> time" + (*clicks == 1 ? "" : "s");
    });

    // A toggle and a radial gauge beside the button.
    RectTransform* box = Place("Toggle", root, {0.5f, 0}, {170, 330}, {120, 120});
    box->gameObject()->AddComponent<Image>()->color = Color::white();
    // A Toggle starts switched on, so the check mark is meant to be visible from the start.
    out.toggle = box->gameObject()->AddComponent<Toggle>();
    RectTransform* check = Place("Checkmark", box->transform(), {0.5f, 0.5f}, {0, 0}, {80, 80});
    Image* checkImage = check->gameObject()->AddComponent<Image>();
    checkImage->color = Color::FromBytes(76, 217, 100);
    // Keeps the check mark from taking the hit, so the pointer finds the box that carries the
    // Toggle.
    checkImage->raycastTarget = false;
    out.toggle->graphic = checkImage;

    RectTransform* gaugeBack = Place("GaugeBack", root, {0.5f, 0}, {360, 330}, {140, 140});
    gaugeBack->gameObject()->AddComponent<Image>()->color = Color::FromBytes(60, 60, 80);
    // The same size as its parent, so the back's colour shows in the 35 percent of the circle that
    // a fill of 0.65 leaves open.
    RectTransform* gauge = Place("Gauge", gaugeBack->transform(), {0.5f, 0.5f}, {0, 0}, {140, 140});
    out.gauge = gauge->gameObject()->AddComponent<Image>();
    out.gauge->color = Color::FromBytes(127, 212, 255);
    out.gauge->type = Image::Type::Filled;
    out.gauge->fillMethod = Image::FillMethod::Radial360;
    out.gauge->fillOrigin = static_cast<int>(Image::Origin360::Top);
    out.gauge->fillAmount = 0.65f;
    // The gauge is display only and takes no pointer hits.
    out.gauge->raycastTarget = false;
    return out;
}

}  // namespace engine

/*
 * Tells the type registry which UI components, enums and members exist and under which string
 * names. Three helper templates add the members shared by graphics, by selectables and by row and
 * column layouts; whatever is particular to a component is listed with it, after the enums. Plain
 * members go in as Field with a member pointer, values behind accessors or inside a nested struct
 * as Property with a getter and a setter, and callable functions as Method. The strings are what
 * the outside sees: a C++ member can be renamed freely while its string stays the same.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

namespace {

// Works for a T derived from Graphic, because the pointers name Graphic's members and convert to
// the derived class. A member added here appears on both Image and Text.
template <class T>
void GraphicFields(TypeBuilder<T>& b) {
    b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

// Shared by Button, Toggle and InputField. The four colors sit inside the nested colors struct,
// which a single member pointer cannot reach, so each one gets a getter and setter pair and shows
// up as a flat name such as "normalColor". The word template before Property is required, since
// b's type depends on T and the compiler would otherwise read the angle bracket as less-than.
template <class T>
void SelectableFields(TypeBuilder<T>& b) {
    b.Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .template Property<Color>("normalColor", [](const T& s) { return s.colors.normalColor; }, [](T& s, Color c) { s.colors.normalColor = c; })
        .template Property<Color>("highlightedColor", [](const T& s) { return s.colors.highlightedColor; },
                         [](T& s, Color c) { s.colors.highlightedColor = c; })
        .template Property<Color>("pressedColor", [](const T& s) { return s.colors.pressedColor; }, [](T& s, Color c) { s.colors.pressedColor = c; })
        .template Property<Color>("disabledColor", [](const T& s) { return s.colors.disabledColor; },
                         [](T& s, Color c) { s.colors.disabledColor = c; });
}

// Shared by the horizontal and vertical groups. Padding is split into four integers because it is
// a nested struct, like the colors of a selectable. The remaining pointers name members of
// LayoutGroup and HorizontalOrVerticalLayoutGroup, so T has to derive from the latter; the grid
// does not use this helper and lists its own members.
template <class T>
void LayoutGroupFields(TypeBuilder<T>& b) {
    b.template Property<int>("paddingLeft", [](const T& g) { return g.padding.left; }, [](T& g, int v) { g.padding.left = v; })
        .template Property<int>("paddingRight", [](const T& g) { return g.padding.right; }, [](T& g, int v) { g.padding.right = v; })
        .template Property<int>("paddingTop", [](const T& g) { return g.padding.top; }, [](T& g, int v) { g.padding.top = v; })
        .template Property<int>("paddingBottom", [](const T& g) { return g.padding.bottom; }, [](T& g, int v) { g.padding.bottom = v; })
        .Field("childAlignment", &LayoutGroup::childAlignment)
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth)
        .Field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight)
        .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

}  // namespace

void RegisterUiTypes(TypeRegistry& r) {
    // Each Value pairs a string with a constant, so an enumerator added in C++ has no name in this
    // list until a matching call is added.
    r.Enum<TextAnchor>("TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft).Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight).Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter).Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft).Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
    // Enums nested in a component carry the owner's name before a dot, which keeps general names
    // like "Type" or "FitMode" apart.
    r.Enum<CanvasScaler::ScaleMode>("CanvasScaler.ScaleMode")
        .Value("ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize)
        .Value("ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize);
    r.Enum<CanvasScaler::ScreenMatchMode>("CanvasScaler.ScreenMatchMode")
        .Value("MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight)
        .Value("Expand", CanvasScaler::ScreenMatchMode::Expand)
        .Value("Shrink", CanvasScaler::ScreenMatchMode::Shrink);
    r.Enum<Image::Type>("Image.Type").Value("Simple", Image::Type::Simple).Value("Filled", Image::Type::Filled);
    r.Enum<Image::FillMethod>("Image.FillMethod")
        .Value("Horizontal", Image::FillMethod::Horizontal)
        .Value("Vertical", Image::FillMethod::Vertical)
        .Value("Radial360", Image::FillMethod::Radial360);
    // FontStyle and HorizontalWrapMode are nested in Text in C++ but are registered without the
    // "Text." prefix, unlike the other nested enums here. Adding it would change the registered
    // names.
    r.Enum<Text::FontStyle>("FontStyle").Value("Normal", Text::FontStyle::Normal).Value("Bold", Text::FontStyle::Bold);
    r.Enum<Text::HorizontalWrapMode>("HorizontalWrapMode")
        .Value("Wrap", Text::HorizontalWrapMode::Wrap)
        .Value("Overflow", Text::HorizontalWrapMode::Overflow);
    r.Enum<Selectable::Transition>("Selectable.Transition")
        .Value("None", Selectable::Transition::None)
        .Value("ColorTint", Selectable::Transition::ColorTint);
    r.Enum<ScrollRect::MovementType>("ScrollRect.MovementType")
        .Value("Unrestricted", ScrollRect::MovementType::Unrestricted)
        .Value("Elastic", ScrollRect::MovementType::Elastic)
        .Value("Clamped", ScrollRect::MovementType::Clamped);
    r.Enum<ContentSizeFitter::FitMode>("ContentSizeFitter.FitMode")
        .Value("Unconstrained", ContentSizeFitter::FitMode::Unconstrained)
        .Value("MinSize", ContentSizeFitter::FitMode::MinSize)
        .Value("PreferredSize", ContentSizeFitter::FitMode::PreferredSize);

    using RT = RectTransform;
    // Values are read and written through the accessors rather than as raw members, so whatever a
    // setter such as SetPivot does beyond storing the value also happens when the property is set
    // by name.
    r.Component<RT>("RectTransform")
        .Property<Vector2>("anchorMin", [](const RT& t) { return t.anchorMin(); }, [](RT& t, Vector2 v) { t.SetAnchorMin(v); })
        .Property<Vector2>("anchorMax", [](const RT& t) { return t.anchorMax(); }, [](RT& t, Vector2 v) { t.SetAnchorMax(v); })
        .Property<Vector2>("pivot", [](const RT& t) { return t.pivot(); }, [](RT& t, Vector2 v) { t.SetPivot(v); })
        .Property<Vector2>("sizeDelta", [](const RT& t) { return t.sizeDelta(); }, [](RT& t, Vector2 v) { t.SetSizeDelta(v); })
        .Property<Vector2>("anchoredPosition", [](const RT& t) { return t.anchoredPosition(); },
                           [](RT& t, Vector2 v) { t.SetAnchoredPosition(v); });

    r.Component<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder).Field("overrideSorting", &Canvas::overrideSorting);
    // uiScaleMode and screenMatchMode take the two CanvasScaler enums registered above; the other
    // three members are values that tune the scaling.
    r.Component<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    r.Component<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    // Registered without members: the component can be named, but nothing on it can be set through
    // this list.
    r.Component<RectMask2D>("RectMask2D");

    // The builder is kept in a named variable because GraphicFields takes it by non-const
    // reference, which a temporary cannot bind to. Text, the selectables and the row and column
    // groups follow the same pattern: create the builder, run the helper, then add the component's
    // own members.
    auto image = r.Component<Image>("Image");
    GraphicFields(image);
    // The sprite is exposed as its path string, read with spritePath and written with
    // SetSpritePath, so a scene names the picture by text. Unlike type and fillMethod, fillOrigin
    // has no enum registered here to go with it.
    image.Property<std::string>("sprite", [](const Image& i) { return i.spritePath(); }, [](Image& i, std::string p) { i.SetSpritePath(p); })
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Method("SetNativeSize", &Image::SetNativeSize);

    auto text = r.Component<Text>("Text");
    GraphicFields(text);
    // The shared color and raycastTarget are already on the builder at this point, so only Text's
    // own members follow. The two resizeText sizes belong with resizeTextForBestFit, separate from
    // fontSize.
    text.Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("supportRichText", &Text::supportRichText)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);

    auto button = r.Component<Button>("Button");
    SelectableFields(button);
    // onClick is registered as a member, which lets a scene supply the call list itself, while
    // Press is registered as a function that such lists can name as a target.
    button.Field("onClick", &Button::onClick).Method("Press", &Button::Press);

    auto toggle = r.Component<Toggle>("Toggle");
    SelectableFields(toggle);
    // "graphic" is Toggle's own reference and is distinct from the "targetGraphic" that
    // SelectableFields has just added. isOn is written with SetIsOnWithoutNotify, so setting it by
    // name takes the variant without notification; switching to a notifying setter could make
    // listeners run while a scene is still being built.
    toggle.Field("graphic", &Toggle::graphic)
        .Property<bool>("isOn", [](const Toggle& t) { return t.isOn(); }, [](Toggle& t, bool v) { t.SetIsOnWithoutNotify(v); });

    auto field = r.Component<InputField>("InputField");
    SelectableFields(field);
    // As with the toggle, the text goes through the WithoutNotify setter, so an initial value is
    // not treated like typing. textComponent and placeholder are separate members, and the string
    // itself is read from the field, not from textComponent.
    field.Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("readOnly", &InputField::readOnly)
        .Property<std::string>("text", [](const InputField& f) { return f.text(); },
                               [](InputField& f, std::string v) { f.SetTextWithoutNotify(v); });

    // ScrollRect registers its members directly and does not run SelectableFields, so it has no
    // transition or tint colors by name. StopMovement is the one function exposed.
    r.Component<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Method("StopMovement", &ScrollRect::StopMovement);

    // Rows and columns register exactly the same set of names; the difference between them lies
    // only in the component classes.
    auto hlg = r.Component<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    LayoutGroupFields(hlg);
    auto vlg = r.Component<VerticalLayoutGroup>("VerticalLayoutGroup");
    LayoutGroupFields(vlg);
    using GLG = GridLayoutGroup;
    // The padding names match those of the row and column groups, but spacing is GridLayoutGroup's
    // own member and not the one in HorizontalOrVerticalLayoutGroup. A change to the padding
    // properties in LayoutGroupFields has to be repeated here to keep the names alike.
    r.Component<GLG>("GridLayoutGroup")
        .Property<int>("paddingLeft", [](const GLG& g) { return g.padding.left; }, [](GLG& g, int v) { g.padding.left = v; })
        .Property<int>("paddingRight", [](const GLG& g) { return g.padding.right; }, [](GLG& g, int v) { g.padding.right = v; })
        .Property<int>("paddingTop", [](const GLG& g) { return g.padding.top; }, [](GLG& g, int v) { g.padding.top = v; })
        .Property<int>("paddingBottom", [](const GLG& g) { return g.padding.bottom; }, [](GLG& g, int v) { g.padding.bottom = v; })
        .Field("childAlignment", &GridLayoutGroup::childAlignment)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    // The registered names leave out the Value suffix of the C++ members, and "layoutPriority"
    // maps to priority. Anything that looks a member up by name must use the string, not the C++
    // spelling.
    r.Component<LayoutElement>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidthValue)
        .Field("minHeight", &LayoutElement::minHeightValue)
        .Field("preferredWidth", &LayoutElement::preferredWidthValue)
        .Field("preferredHeight", &LayoutElement::preferredHeightValue)
        .Field("flexibleWidth", &LayoutElement::flexibleWidthValue)
        .Field("flexibleHeight", &LayoutElement::flexibleHeightValue)
        .Field("layoutPriority", &LayoutElement::priority);
    // Both axes use the same FitMode enum and are set independently, so a width can stay
    // unconstrained while the height follows the preferred size.
    r.Component<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);

    r.Component<EventSystem>("EventSystem").Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    // The controller is given as a path string through its accessors, the same scheme as Image's
    // sprite; speed is a plain member.
    r.Component<Animator>("Animator")
        .Field("speed", &Animator::speed)
        .Property<std::string>("controller", [](const Animator& a) { return a.controllerPath(); },
                               [](Animator& a, std::string p) { a.SetControllerPath(p); })
        .Method("Rebind", &Animator::Rebind);
}

}  // namespace engine

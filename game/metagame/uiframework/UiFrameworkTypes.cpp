/*
 * Tells the engine's type registry which UI framework components exist and which of their members
 * can be reached by name. A single function does it in one pass, chaining calls that pair a string
 * with a member pointer, so the strings are the outward names and the pointers tie them to the C++
 * members. Derived components name their base as a string. Sprite lists are the special case: they
 * go through a pair of conversion functions that present sprites as plain path strings.
 */
#include "game/metagame/uiframework/UiFrameworkTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/metagame/uiframework/FastButton.h"
#include "game/metagame/uiframework/SnapScrollView.h"
#include "game/metagame/uiframework/SpriteAnimator.h"
#include "game/metagame/uiframework/SpriteImport.h"
#include "game/metagame/uiframework/UIMono.h"
#include "game/metagame/uiframework/UISimpleRectMatchScaler.h"
#include "game/metagame/uiframework/UISimpleRotation.h"
#include "game/metagame/uiframework/UISimpleScaler.h"

void RegisterUiFrameworkTypes(engine::TypeRegistry& r) {
    using namespace Moravel::UI;
    using Moravel::Util::SpriteAnimator;
    using Moravel::Util::SpriteImport;

    // The element arrays are addressed by index in the views built on this class: CoinHud, for
    // example, reads m_Txt at TXT::Coin, which is 0. The order of entries in these arrays
    // therefore has to match the enums of the view that uses them.
    r.Component<UIMono>("UIMono")
        .Field("m_Txt", &UIMono::m_Txt)
        .Field("m_Img", &UIMono::m_Img)
        .Field("m_Btn", &UIMono::m_Btn)
        .Field("m_Rt", &UIMono::m_Rt)
        .Field("m_If", &UIMono::m_If)
        .Field("m_Go", &UIMono::m_Go)
        .Field("m_Transform", &UIMono::m_Transform)
        .Method("OnButtonEvent", &UIMono::OnButtonEvent)
        .Method("NULL_Event_UIVisible", &UIMono::NULL_Event_UIVisible)
        .Method("NULL_Event_UISetWithInt", &UIMono::NULL_Event_UISetWithInt);

    // The base is given as text, so a misspelt name compiles, while a wrong member pointer would
    // not.
    r.Component<FastButton>("FastButton").Base("Button").Field("sec", &FastButton::sec);

    // C++ keeps no enumerator names at run time, so they are spelled out here. A new match mode
    // needs its own line to be known by name.
    r.Enum<UISimpleRectMatchScaler::EMatchMode>("UISimpleRectMatchScaler.EMatchMode")
        .Value("Width", UISimpleRectMatchScaler::EMatchMode::Width)
        .Value("Height", UISimpleRectMatchScaler::EMatchMode::Height)
        .Value("Expand", UISimpleRectMatchScaler::EMatchMode::Expand);
    r.Component<UISimpleRectMatchScaler>("UISimpleRectMatchScaler")
        .Field("_matchMode", &UISimpleRectMatchScaler::_matchMode);

    r.Component<UISimpleRotation>("UISimpleRotation").Field("_rotationSpeed", &UISimpleRotation::_rotationSpeed);

    r.Component<UISimpleScaler>("UISimpleScaler")
        .Field("_scaleCurve", &UISimpleScaler::_scaleCurve)
        .Field("_minScale", &UISimpleScaler::_minScale)
        .Field("_maxScale", &UISimpleScaler::_maxScale)
        .Field("_scalingDuration", &UISimpleScaler::_scalingDuration);

    // Sprites are pictures by resource path; "" is an entry without a picture.
    r.Component<SpriteImport>("SpriteImport")
        .Property<std::vector<std::string>>(
            "m_Sprites",
            [](const SpriteImport& s) {
                std::vector<std::string> paths;
                // Keeps list order and length, so path i belongs to sprite i. The texture path is
                // the one part of a sprite that this property carries.
                for (const engine::Sprite& sp : s.m_Sprites) paths.push_back(sp.texturePath);
                return paths;
            },
            [](SpriteImport& s, std::vector<std::string> paths) {
                // Assigning replaces the old list instead of adding to it.
                s.m_Sprites.clear();
                // An empty path still adds a sprite, so later entries keep their index: three
                // paths with an empty one in the middle give three sprites.
                for (std::string& p : paths) {
                    engine::Sprite sprite;
                    sprite.texturePath = std::move(p);
                    s.m_Sprites.push_back(std::move(sprite));
                }
            })
        .Field("m_Names", &SpriteImport::m_Names)
        .Field("m_SpriteInfoList", &SpriteImport::m_SpriteInfoList)
        .Method("Sort", &SpriteImport::Sort);

    // Names SpriteImport as its base, so the sprite list is registered there and not repeated
    // here.
    r.Component<SpriteAnimator>("SpriteAnimator")
        .Base("SpriteImport")
        .Field("m_SetNativeSize", &SpriteAnimator::m_SetNativeSize)
        .Field("m_Loop", &SpriteAnimator::m_Loop)
        .Field("playOnAwake", &SpriteAnimator::playOnAwake)
        .Field("m_Image", &SpriteAnimator::m_Image)
        .Field("m_Renderer", &SpriteAnimator::m_Renderer)
        .Field("m_Interval", &SpriteAnimator::m_Interval)
        .Method("Play", [](SpriteAnimator& a) { a.Play(a.m_Loop); });

    // Lists what the snapping view adds to ScrollRect: its layout references, snap tuning, the two
    // scroll events and the drag lock.
    r.Component<SnapScrollView>("SnapScrollView")
        .Base("ScrollRect")
        .Field("HLG_Contents", &SnapScrollView::HLG_Contents)
        .Field("RTF_Item", &SnapScrollView::RTF_Item)
        .Field("_curve", &SnapScrollView::_curve)
        .Field("_snapLimitVelocity", &SnapScrollView::_snapLimitVelocity)
        .Field("_snapLimitDuration", &SnapScrollView::_snapLimitDuration)
        .Field("OnBeginScrollEvent", &SnapScrollView::OnBeginScrollEvent)
        .Field("OnEndedScrollEvent", &SnapScrollView::OnEndedScrollEvent)
        .Field("DragLock", &SnapScrollView::DragLock);
}

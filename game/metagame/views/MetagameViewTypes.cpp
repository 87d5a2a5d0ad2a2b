/*
 * Makes the meta-game views known to the type registry by name, together with the fields and
 * methods that can be reached that way. Views that name "UIMono" as their base rely on the string
 * under which RegisterUiFrameworkTypes registers that class, so the two must stay equal.
 */
#include "game/metagame/views/MetagameViewTypes.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/ScrollRect.h"
#include "game/metagame/views/CoinHud.h"
#include "game/metagame/views/CuteItem.h"
#include "game/metagame/views/NewSkin.h"
#include "game/metagame/views/PageDots.h"
#include "game/metagame/views/SkinCollectAfterWin.h"
#include "game/metagame/views/SkinShop.h"
#include "game/metagame/views/SkinUnlock.h"
#include "game/metagame/views/TitleView.h"

void RegisterMetagameViewTypes(engine::TypeRegistry& r) {
    r.Component<TitleView>("TitleView").Base("UIMono").Field("globalLevelData", &TitleView::globalLevelData);
    // Co_Start reads this flag when it places the HUD, so a later change does not move it.
    r.Component<CoinHud>("CoinHud").Base("UIMono").Field("alignToLeft", &CoinHud::alignToLeft);
    r.Component<PageDots>("PageDots").Base("UIMono").Method("SetPage", &PageDots::SetPage);
    // A press on an item without this reference logs an error and chooses nothing.
    r.Component<CuteItem>("CuteItem").Base("UIMono").Field("owner", &CuteItem::owner);
    r.Component<SkinShop>("SkinShop")
        .Base("UIMono")
        .Field("_skinPivot", &SkinShop::_skinPivot)
        .Field("_swordPivot", &SkinShop::_swordPivot)
        .Field("_cuteDots", &SkinShop::_cuteDots)
        .Field("_cuteScroll", &SkinShop::_cuteScroll)
        .Field("_cuteItem", &SkinShop::_cuteItem)
        .Method("OnSelectCuteItem", &SkinShop::OnSelectCuteItem)
        .Method("OnSelectCoolItem", &SkinShop::OnSelectCoolItem);
    // The static `from` is not among these fields: it belongs to no single instance and is set by
    // the caller before the scene loads.
    r.Component<NewSkin>("NewSkin")
        .Base("UIMono")
        .Field("_skinIncreaseValue", &NewSkin::_skinIncreaseValue)
        .Field("_eventSystem", &NewSkin::_eventSystem)
        .Field("_pivotRoot", &NewSkin::_pivotRoot)
        .Field("_pivot", &NewSkin::_pivot);
    // Registered without a base name, unlike the other views here.
    r.Component<SkinCollectAfterWin>("SkinCollectAfterWin")
        .Field("globalLevelData", &SkinCollectAfterWin::globalLevelData)
        .Field("everyWonLevels", &SkinCollectAfterWin::everyWonLevels)
        .Method("OnNextLevel", &SkinCollectAfterWin::OnNextLevel);
    r.Component<SkinUnlock>("SkinUnlock").Base("UIMono").Field("_pivot", &SkinUnlock::_pivot).Method("ShowCloseBtn", &SkinUnlock::ShowCloseBtn);
}

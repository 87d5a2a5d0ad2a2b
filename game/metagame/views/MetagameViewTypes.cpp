#include "game/metagame/views/MetagameViewTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/metagame/views/CoinHud.h"
#include "game/metagame/views/TitleView.h"

void RegisterMetagameViewTypes(engine::TypeRegistry& r) {
    r.Component<TitleView>("TitleView").Base("UIMono").Field("globalLevelData", &TitleView::globalLevelData);
    r.Component<CoinHud>("CoinHud").Base("UIMono").Field("alignToLeft", &CoinHud::alignToLeft);
}

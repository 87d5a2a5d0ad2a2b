/*
 * Gives the fixed texts that analytics calls use for placements and items. Each ToString overload
 * holds a table ordered like its enum and looks the value up through NameAt, which does the range
 * check for them all.
 */
#include "game/framework/core/AnalyticsString.h"

#include <cstddef>

namespace Moravel::Core {

namespace {
// N is deduced from the table, so the range follows when a name is added. The negative test comes
// before the unsigned cast.
template <std::size_t N>
const char* NameAt(const char* const (&names)[N], int v) {
    return v >= 0 && static_cast<std::size_t>(v) < N ? names[v] : "";
}
}  // namespace

const char* AnalyticsString::ToString(AD_Placement v) {
    static const char* const names[] = {"none",         "flag",        "shopcoin",    "shopopen_cool_", "levelend",
                                        "unlock_cool_", "treasurebox", "colorchange", "levelend_ad3x",  "shop_coin",
                                        "shop_item_",   "shadow_open", "undo",        "redo",           "skinshop"};
    return NameAt(names, static_cast<int>(v));
}

const char* AnalyticsString::ToString(ItemType v) {
    static const char* const names[] = {"buy", "reward"};
    return NameAt(names, static_cast<int>(v));
}

const char* AnalyticsString::ToString(ItemID v) {
    static const char* const names[] = {"LevelEnd", "LevelendAd3x", "LevelendAd",   "Shop",
                                        "SkinShop", "LevelendPlay", "RandomUnlock", "TreasureShop"};
    return NameAt(names, static_cast<int>(v));
}

const char* AnalyticsString::ToString(FB_Placement v) {
    // Numbered separately from AD_Placement: levelend is 3 here and 4 there, so a value cast from
    // one enum to the other gives a different name.
    static const char* const names[] = {"flag",          "shopcoin",      "shopopen_cool_", "levelend",
                                        "unlock_cool_",  "levelend_ad3x", "skinshop",       "levelend_play",
                                        "skinshop_cute", "random_unlock"};
    return NameAt(names, static_cast<int>(v));
}

}  // namespace Moravel::Core

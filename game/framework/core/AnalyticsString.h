#pragma once

namespace Moravel::Core {

/// The analytics vocabulary: the currency name and the placement and item texts. Callers pass
/// a value's name (ToString), sometimes followed by an id ("unlock_cool_" + skin id).
class AnalyticsString {
public:
    static constexpr const char* COIN = "coin";

    enum class AD_Placement {
        none = 0,
        flag = 1,
        shopcoin = 2,
        shopopen_cool_ = 3,
        levelend = 4,
        unlock_cool_ = 5,
        treasurebox = 6,
        colorchange = 7,
        levelend_ad3x = 8,
        shop_coin = 9,
        shop_item_ = 10,
        shadow_open = 11,
        undo = 12,
        redo = 13,
        skinshop = 14
    };
    enum class ItemType { buy = 0, reward = 1 };
    enum class ItemID {
        LevelEnd = 0,
        LevelendAd3x = 1,
        LevelendAd = 2,
        Shop = 3,
        SkinShop = 4,
        LevelendPlay = 5,
        RandomUnlock = 6,
        TreasureShop = 7
    };
    enum class FB_Placement {
        flag = 0,
        shopcoin = 1,
        shopopen_cool_ = 2,
        levelend = 3,
        unlock_cool_ = 4,
        levelend_ad3x = 5,
        skinshop = 6,
        levelend_play = 7,
        skinshop_cute = 8,
        random_unlock = 9
    };

    /// The value's name exactly ("unlock_cool_", "RandomUnlock"...); empty for an undefined value.
    static const char* ToString(AD_Placement v);
    static const char* ToString(ItemType v);
    static const char* ToString(ItemID v);
    static const char* ToString(FB_Placement v);
};

}  // namespace Moravel::Core

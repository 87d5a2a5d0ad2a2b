#pragma once

/// The skin shop screen ("SkinShop" scene). Only its page selector lives here so far: the title
/// view sets it before it opens the shop.
class SkinShop {
public:
    /// The kind of skin the shop deals in; the names match the skin table's `shop` texts.
    enum class ESHOP { CUP = 0, BALL = 1 };

    /// The page the shop opens on.
    static inline ESHOP shop = ESHOP::CUP;
};

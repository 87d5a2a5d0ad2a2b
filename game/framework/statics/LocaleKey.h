/*
 * Gives code a compile-checked spelling for Locale keys: a mistyped constant fails to build, where
 * a mistyped string literal would compile and just name another key.
 */
#pragma once

namespace Moravel::Statics {

/// Keys of the Locale records the game asks for; each constant's value is its own name.
struct LocaleKey {
    // The constants are pointers to literals, so compare them by text, since == would compare
    // addresses. The literal is what a lookup sees, so it has to change together with the key in
    // the Locale records.
    static constexpr const char* TITLE_BTN_CUP = "TITLE_BTN_CUP";
    static constexpr const char* TITLE_BTN_BALL = "TITLE_BTN_BALL";
    static constexpr const char* TITLE_TAP_TO_START = "TITLE_TAP_TO_START";
    static constexpr const char* NEWSKIN_BTN_CLAIM = "NEWSKIN_BTN_CLAIM";
    static constexpr const char* NEWSKIN_BTN_LOSE_IT = "NEWSKIN_BTN_LOSE_IT";
    static constexpr const char* NEWSKIN_BTN_NEXT = "NEWSKIN_BTN_NEXT";
    static constexpr const char* NEWSKIN_TITLE = "NEWSKIN_TITLE";
    static constexpr const char* NEWSKIN_TITLE_UNLOCK = "NEWSKIN_TITLE_UNLOCK";
    static constexpr const char* NEWSKIN_TITLE_REWARD = "NEWSKIN_TITLE_REWARD";
    static constexpr const char* SKINSHOP_TAP_COOL = "SKINSHOP_TAP_COOL";
    static constexpr const char* SKINSHOP_TAP_CUTE = "SKINSHOP_TAP_CUTE";
    static constexpr const char* SKINSHOP_LABEL_BOTTOM = "SKINSHOP_LABEL_BOTTOM";
    static constexpr const char* SKINSHOP_BTN_UNLOCK = "SKINSHOP_BTN_UNLOCK";
    static constexpr const char* SKINSHOP_NOAD = "SKINSHOP_NOAD";
};

}  // namespace Moravel::Statics

/*
 * Shows the level number and the captions of the two skin buttons, and takes a press on either one
 * to the shop. Awake stores the instance in singleton_, and Start then reads the profile and
 * globalLevelData. The button's choice reaches the shop scene through the static SkinShop::shop,
 * which is therefore set before the load.
 */
#include "game/metagame/views/TitleView.h"

#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/framework/statics/ExtensionMethod.h"
#include "game/framework/statics/LocaleKey.h"
#include "game/metagame/profile/User.h"
#include "game/metagame/views/SkinShop.h"

using Moravel::Statics::ExtensionMethod;
using Moravel::Statics::LocaleKey;

TitleView::ElementCounts TitleView::Counts() const { return CountsOf<TitleView>(); }

void TitleView::Awake() {
    UIMono::Awake();
    singleton_ = engine::Handle<TitleView>(this);
}

void TitleView::Start() {
    Moravel::Core::User::Init();
    RefreshText();
    engine::Text* level = (*this)[TXT::Level];
    if (!level) return;
    if (!globalLevelData) {
        engine::Debug::LogError("[TitleView.Start] globalLevelData is not set on \"" + name() +
                                "\"; the level is not shown");
        return;
    }
    // The level is stored from 0 and shown from 1, so 4 reads as 5; widening first keeps the + 1
    // from overflowing.
    level->text = std::to_string(static_cast<long long>(globalLevelData->currentPlayingLevel) + 1);
}

void TitleView::RefreshText() {
    if (engine::Text* t = (*this)[TXT::BallSkin]) t->text = ExtensionMethod::Locale(LocaleKey::TITLE_BTN_BALL);
    if (engine::Text* t = (*this)[TXT::CupSkin]) t->text = ExtensionMethod::Locale(LocaleKey::TITLE_BTN_CUP);
}

void TitleView::OnButtonEvent(int buttonId) {
    switch (static_cast<BTN>(buttonId)) {
        case BTN::CupSkin:
            SkinShop::shop = SkinShop::ESHOP::CUP;
            break;
        case BTN::BallSkin:
            SkinShop::shop = SkinShop::ESHOP::BALL;
            break;
        default:
            // Other button ids leave here, so they never reach the scene load below.
            return;
    }
    engine::SceneManager::LoadScene(kShopScene);
}

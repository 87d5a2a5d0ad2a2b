/*
 * Keeps one live coin counter in step with the profile's balance. Awake claims the shared instance
 * handle, Co_Start places the surviving HUD and installs Refresh as the profile's callback, and
 * Refresh either writes the number or starts Co_Animation. The last balance is static, so it
 * outlives a single HUD and lets the next one count up from it. Refresh does nothing without a
 * live HUD and leaves that balance alone, so the change is still pending when a HUD appears.
 */
#include "game/metagame/views/CoinHud.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/metagame/profile/User.h"

using Moravel::Core::User;

CoinHud::ElementCounts CoinHud::Counts() const { return CountsOf<CoinHud>(); }

std::string CoinHud::FormatCoin(long long amount) {
    const bool negative = amount < 0;
    // Through unsigned: the most negative value has no positive counterpart.
    unsigned long long n =
        negative ? 0ULL - static_cast<unsigned long long>(amount) : static_cast<unsigned long long>(amount);
    // Digits are collected from the lowest up and reversed at the end: -1200 builds "002,1-" and
    // becomes "-1,200".
    std::string digits;
    int count = 0;
    // The body runs at least once, so 0 gives "0". The comma goes in before the fourth, seventh
    // and later digits, so 123 gets none in front.
    do {
        if (count > 0 && count % 3 == 0) digits.push_back(',');
        digits.push_back(static_cast<char>('0' + n % 10));
        n /= 10;
        ++count;
    } while (n > 0);
    if (negative) digits.push_back('-');
    std::reverse(digits.begin(), digits.end());
    return digits;
}

void CoinHud::Awake() {
    UIMono::Awake();
    _instance = engine::Handle<CoinHud>(this);
}

void CoinHud::Start() { engine::Routines::Start(this, Co_Start()); }

engine::Routine CoinHud::Co_Start() {
    User::RefreshCoinHud = &CoinHud::Refresh;
    CoinHud* hud = _instance.get();
    if (hud) {
        if (auto* rt = hud->gameObject()->GetComponent<engine::RectTransform>()) {
            const float x = hud->alignToLeft ? rt->sizeDelta().x + 45.0f : -45.0f;
            const bool notched = engine::Screen::safeArea().height != static_cast<float>(engine::Screen::height());
            rt->SetAnchoredPosition({x, notched ? -70.0f : -43.0f});
        }
    }
    // Awake of a newer HUD has already taken the handle by now, so the older one removes itself
    // here.
    if (hud != this) {
        engine::Destroy(gameObject());
        co_return;
    }
    co_await engine::WaitForNextFrame();
    // Makes old and new balance equal for the first HUD, so Refresh writes the number without a
    // count. A later HUD keeps the old value: 100 recorded and 120 in the profile counts from 100
    // to 120.
    if (!_shownOnce) _prvCoin = User::Coin();
    _shownOnce = true;
    Refresh();
}

void CoinHud::OnEnable() {
    // Before Start has run, Co_Start does the first refresh. A live instance is not displaced.
    if (!started() || _instance) return;
    _instance = engine::Handle<CoinHud>(this);
    Refresh();
}

void CoinHud::Refresh() {
    CoinHud* hud = _instance.get();
    if (!hud) return;
    const int coin = User::Coin();
    if (coin == _prvCoin) {
        if (engine::Text* label = (*hud)[TXT::Coin]) label->text = FormatCoin(coin);
    } else {
        engine::Routines::Stop(hud->coAnimation_);
        // The run starts from the balance recorded last (the target of a stopped run), not from
        // the number on screen.
        hud->coAnimation_ = engine::Routines::Start(hud, hud->Co_Animation(_prvCoin, coin));
    }
    _prvCoin = coin;
}

engine::Routine CoinHud::Co_Animation(int start, int end) {
    engine::Text* coinLabel = (*this)[TXT::Coin];
    engine::Text* fx = (*this)[TXT::FXCoin];
    const bool gain = start < end;
    // Widened before subtracting, since the difference of two ints can overflow an int.
    const long long diff = static_cast<long long>(end) - start;
    const engine::Color startC = gain ? engine::Color(kGainColor[0], kGainColor[1], kGainColor[2], kGainColor[3])
                                      : engine::Color(kLossColor[0], kLossColor[1], kLossColor[2], kLossColor[3]);
    engine::Color endC = startC;
    endC.a = kFadedAlpha;
    engine::RectTransform* coinRect =
        coinLabel ? coinLabel->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    engine::RectTransform* fxRect = fx ? fx->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Vector2 startP = coinRect ? coinRect->anchoredPosition() : engine::Vector2{};
    const engine::Vector2 endP = startP + engine::Vector2{0.0f, gain ? kDrift : -kDrift};
    if (fx) {
        // A loss already gets its minus from FormatCoin, so only a gain needs a sign added.
        fx->text = (gain ? "+" : "") + FormatCoin(diff);
        fx->color = startC;
        fx->SetEnabled(true);
    }
    float p = 0.0f;
    while (p <= 1.0f) {
        p += engine::Time::deltaTime;
        // The last step usually overshoots 1, and the clamp makes it land on the end values. From
        // 100 to 130, p = 0.5 shows 115.
        const float c = std::clamp(p, 0.0f, 1.0f);
        if (fxRect) fxRect->SetAnchoredPosition(startP + (endP - startP) * c);
        if (coinLabel) {
            const float value = static_cast<float>(start) + static_cast<float>(diff) * c;
            coinLabel->text = FormatCoin(static_cast<long long>(value));
        }
        if (fx) fx->color = engine::Color::Lerp(startC, endC, c);
        co_await engine::WaitForNextFrame();
    }
    if (fx) fx->SetEnabled(false);
    // Floats cannot hold every large whole number, so the final text comes from the integer
    // balance.
    if (coinLabel) coinLabel->text = FormatCoin(User::Coin());
}

#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Routines.h"
#include "game/metagame/uiframework/UIMono.h"

namespace engine {
class Text;
}

/// The coin counter of the screens that show the balance. It shows the profile's coins and,
/// when they change, counts from the old balance to the new one over about a second of game
/// time while a label with the difference ("+3" in yellow rising, "-200" in red sinking) drifts
/// 50 units and fades. One HUD per scene: the one created last stays, an older one in the same
/// scene removes itself when it starts.
///
/// A win books its coins while no HUD is on screen (the title overlay is gone, the success panel
/// not shown yet). So that the payout is seen, a HUD that starts after another HUD has shown a
/// balance in this run counts from that balance, and a HUD shown again while no other HUD lives
/// takes the counter back and brings itself up to date the same way. The very first HUD of a
/// run shows the balance without counting.
class CoinHud : public Moravel::UI::UIMono {
public:
    std::string TypeName() const override { return "CoinHud"; }

    enum class IMG { Max = 0 };
    enum class BTN { Max = 0 };
    enum class TXT { Coin = 0, FXCoin = 1, Max = 2 };
    enum class RT { Max = 0 };
    enum class IF { Max = 0 };
    enum class GO { Max = 0 };

    /// Place by the left edge (x = own width + 45) instead of the right one (x = -45).
    bool alignToLeft = false;

    /// Brings the HUD up to date with the profile's balance: the number at once when it did not
    /// change, else the count animation. The profile calls it on every change of its coins.
    static void Refresh();

    /// "#,##0": groups of three digits split by commas, a leading minus for negative amounts.
    static std::string FormatCoin(long long amount);

    /// The HUD created last, while it lives.
    static CoinHud* instance() { return _instance.get(); }
    /// The balance the HUD shows or last started to show.
    static int shownCoin() { return _prvCoin; }
    bool animating() const { return static_cast<bool>(coAnimation_); }

    /// The colours of the floating label: a gain, a loss.
    static constexpr float kGainColor[4] = {1.0f, 0.9215686f, 0.0156863f, 1.0f};
    static constexpr float kLossColor[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    /// How far the floating label drifts, and the alpha it fades to.
    static constexpr float kDrift = 50.0f;
    static constexpr float kFadedAlpha = 0.3f;

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    /// Forgets the balance shown, as a restart does (tests).
    static void ResetShownCoin() {
        _prvCoin = 0;
        _shownOnce = false;
    }

private:
    ElementCounts Counts() const override;
    engine::Routine Co_Start();
    engine::Routine Co_Animation(int start, int end);

    engine::Text* operator[](TXT e) const { return At(m_Txt, e); }

    engine::RoutineHandle coAnimation_;

    static inline engine::Handle<CoinHud> _instance;
    static inline int _prvCoin = 0;
    /// Some HUD has shown a balance in this run.
    static inline bool _shownOnce = false;
};

#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/metagame/uiframework/UIMono.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

/// The offer of a completed cool skin ("SkinUnlock" scene): the skin's model turns under a
/// highlight beside the offer's texts and an advertisement button; the close button appears
/// after a random 1 to 3 seconds of game time and returns to the game. Opening it logs the
/// rewarded-ad prompt for the placement "unlock_cool_" + the skin id.
class SkinUnlock : public Moravel::UI::UIMono {
public:
    std::string TypeName() const override { return "SkinUnlock"; }

    enum class IMG { HighLight = 0, Max = 1 };
    enum class BTN { Close = 0, Ads = 1, Max = 2 };
    enum class TXT { Title = 0, LoseIt = 1, Claim = 2, Max = 3 };
    enum class RT { Max = 0 };
    enum class IF { Max = 0 };
    enum class GO { Max = 0 };

    static constexpr const char* kSceneName = "SkinUnlock";
    static constexpr const char* kGameScene = "GameScene";
    static constexpr float kCloseDelayMin = 1.0f;
    static constexpr float kCloseDelayMax = 3.0f;

    /// The skin offered (set by the new-skin screen before it loads the scene).
    static inline int SKIN_ID = 0;

    // Set in the scene.
    engine::Handle<engine::Transform> _pivot;

    void Start() override;
    void Update() override;
    void OnButtonEvent(int buttonId) override;
    /// Shows the close button.
    void ShowCloseBtn();

    /// The delay drawn for the close button, in seconds of game time.
    float closeDelay() const { return closeDelay_; }

    engine::Button* operator[](BTN e) const { return At(m_Btn, e); }
    engine::Text* operator[](TXT e) const { return At(m_Txt, e); }

private:
    ElementCounts Counts() const override;
    engine::Routine Co_ShowCloseBtn(float delay);

    float closeDelay_ = 0.0f;
};

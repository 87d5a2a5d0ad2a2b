#pragma once
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "game/gameplay/shared/PlayingLevelData.h"
#include "game/metagame/uiframework/UIMono.h"

namespace engine {
class Text;
}

/// The title overlay ("Title" scene) that lies over the board while a level waits for its first
/// touch: loads the player's profile, shows the level number and opens the skin shop on its cup
/// or ball page.
class TitleView : public Moravel::UI::UIMono {
public:
    std::string TypeName() const override { return "TitleView"; }

    enum class IMG { Max = 0 };
    enum class BTN { CupSkin = 0, BallSkin = 1, Max = 2 };
    enum class TXT { CupSkin = 0, BallSkin = 1, Title = 2, Level = 3, Max = 4 };
    enum class RT { Max = 0 };
    enum class IF { Max = 0 };
    enum class GO { Max = 0 };

    /// The title view created last (none once it is gone).
    static TitleView* singleton() { return singleton_.get(); }

    /// The level being played (set in the scene).
    std::shared_ptr<PlayingLevelData> globalLevelData;

    /// The scene the two buttons open.
    static constexpr const char* kShopScene = "SkinShop";

    void Awake() override;
    void Start() override;
    void OnButtonEvent(int buttonId) override;

private:
    ElementCounts Counts() const override;
    void RefreshText();

    engine::Text* operator[](TXT e) const { return At(m_Txt, e); }

    static inline engine::Handle<TitleView> singleton_;
};

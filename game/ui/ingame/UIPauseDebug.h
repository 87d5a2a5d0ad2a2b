#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/gameplay/shared/GameEvent.h"
#include "game/gameplay/moving/Theme.h"
#include "game/gameplay/shared/PlayingLevelData.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

namespace Script::UI {

/// The pause panel of development builds: the level, and switches for the level text, the set
/// of level maps (CPI test maps or normal maps) and the shooting type, a button that adds
/// 100 coins and one that moves the board to its next theme (normal, wood, dark). Showing the panel sets every switch to the current state without re-applying it,
/// except the level text switch, whose text and event are applied at once.
///
/// A switch's handler takes its new value, which a scene's call list cannot pass, so the panel
/// connects its three switches itself when started: the level text switch to OnLevelTextToggle,
/// the test map switch to OnToggleCPITest and the shooting type switch to the input manager's
/// OnShootMethodChanged.
class UIPauseDebug : public engine::Component {
public:
    std::string TypeName() const override { return "UIPauseDebug"; }

    static constexpr const char* kLevelTextKey = "isLevelTextOn";

    std::shared_ptr<PlayingLevelData> globalLevelData;
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Toggle> shootingTypeToggle;
    engine::Handle<engine::Text> shootingTypeText;
    engine::Handle<engine::Toggle> onOffLevelToggle;
    engine::Handle<engine::Text> onOffLevelText;
    std::shared_ptr<CustomEvent::GameEvent> showLevelTextEvent;
    std::shared_ptr<CustomEvent::GameEvent> hideLevelTextEvent;
    engine::Handle<engine::Toggle> onCPITestToggle;
    engine::Handle<engine::Text> onCPITestText;
    /// The board's theme and the text that names it ("Theme NORMAL").
    std::shared_ptr<Theme> theme;
    engine::Handle<engine::Text> themeText;

    void Start() override;
    /// Fills the panel (each time it is shown).
    void OnEnable() override;
    void OnDestroy() override;

    /// "Level Text On" and showLevelTextEvent raised, or "Level Text Off" and hideLevelTextEvent.
    void OnLevelTextToggle(bool flag);
    /// "CPI Test Maps" and the manager's CPI maps, or "Normal Maps" and its normal maps.
    void OnToggleCPITest(bool flag);
    /// User.Coin += 100.
    void OnCoinAdd();
    /// The input manager aims by swipe (on) or by turning (off); the text names the type.
    void OnShootingTypeToggle(bool swipe);
    /// The next theme in the order normal, wood, dark (then normal again), stored for later
    /// launches.
    void OnNextTheme();

private:
    void ShowShootingType();
    void ShowMapSet(bool cpi);
    void ShowTheme();

    int shootingListener_ = 0;
    int levelTextListener_ = 0;
    int cpiListener_ = 0;
};

}  // namespace Script::UI

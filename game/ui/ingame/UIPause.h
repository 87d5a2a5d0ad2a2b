#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/gameplay/shared/PlayingLevelData.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

namespace Script::UI {

/// The pause panel of release builds: the level, and the haptics switch. The player's haptics
/// choice is stored at once under "isHapticOn" (1 on, 0 off) and applied to the level manager,
/// which reads the same key when it is created, so it lasts across launches.
class UIPause : public engine::Component {
public:
    std::string TypeName() const override { return "UIPause"; }

    static constexpr const char* kHapticKey = "isHapticOn";

    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Toggle> hapticToggle;
    std::shared_ptr<PlayingLevelData> globalLevelData;

    /// Follows the haptics switch for as long as this panel exists.
    void Start() override;
    /// levelText <- the level; the switch shows the stored choice (default on) without
    /// re-applying it.
    void OnEnable() override;
    void OnDestroy() override;

    /// Stores and applies a haptics choice (what a flip of the switch does).
    static void ApplyHaptic(bool on);

private:
    int hapticListener_ = 0;
};

}  // namespace Script::UI

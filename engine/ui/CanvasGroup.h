#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

/// Fades and locks a whole subtree of the UI: `alpha` multiplies the opacity of every graphic
/// below; with `blocksRaycasts` off the subtree's graphics are not hit by the pointer (it reaches
/// whatever lies below); with `interactable` off its buttons, toggles and fields ignore input.
/// Groups multiply down the hierarchy unless one sets ignoreParentGroups.
class CanvasGroup : public Component {
public:
    std::string TypeName() const override { return "CanvasGroup"; }

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The product of the enabled groups' alphas on `go` and its ancestors (clamped to 0..1).
    static float EffectiveAlpha(const GameObject* go);
    /// False when an enabled group on `go` or an ancestor has blocksRaycasts off.
    static bool AllowsRaycasts(const GameObject* go);
    /// False when an enabled group on `go` or an ancestor has interactable off.
    static bool AllowsInteraction(const GameObject* go);
};

}  // namespace engine

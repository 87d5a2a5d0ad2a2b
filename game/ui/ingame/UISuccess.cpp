/*
 * Fills the success panel on each enable from the level data, which must be set, and from the
 * score variable, which may be missing. The star count decides both the animation and the retry
 * button.
 */
#include "game/ui/ingame/UISuccess.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/ingame/GeneralNumberFormat.h"

namespace Script::UI {

// Hashed once at program start, so later enables pass the ready id to the animator.
const int UISuccess::Star = engine::Animator::StringToHash("StarCount");

void UISuccess::OnEnable() {
    if (!globalLevelData) {
        engine::Debug::LogError("[UISuccess] globalLevelData is not set; the success panel stays as it was");
        return;
    }
    if (levelText) levelText->text = globalLevelData->GetLevel();
    if (!scoreValue) engine::Debug::LogError("[UISuccess] scoreValue is not set; the panel shows the weighed total");
    const float score = scoreValue ? scoreValue->RuntimeValue : globalLevelData->score;
    if (scoreText) scoreText->text = std::to_string(GeneralNumberFormat::TruncateTowardZero(score));
    if (engine::Animator* a = starAnimator.get()) {
        // From no stars each time, so the stars play in again when the panel shows again.
        a->Rebind();
        a->SetInteger(Star, globalLevelData->obtainStarCount);
    }
    // Set both ways, because the button may still be hidden from an earlier three-star result: 2
    // stars show it, 3 hide it.
    if (retryGameBtn) retryGameBtn->gameObject()->SetActive(globalLevelData->obtainStarCount < 3);
}

}  // namespace Script::UI

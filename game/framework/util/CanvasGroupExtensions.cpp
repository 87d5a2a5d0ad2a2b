/*
 * Show and Hide both go through Apply and differ in the opacity they set and the name they log.
 */
#include "game/framework/util/CanvasGroupExtensions.h"

#include "engine/core/Debug.h"
#include "engine/ui/CanvasGroup.h"

namespace Moravel::Util {

namespace {

bool Apply(engine::CanvasGroup* cg, float alpha, bool blocksRaycasts, bool interactable, const char* operation) {
    if (!cg) {
        engine::Debug::LogError(std::string("[Moravel.Util.ExtensionMethod.") + operation + "] CanvasGroup이 없습니다.");
        return false;
    }
    // All three values are written on each call, so nothing from an earlier Show or Hide lingers.
    // Opacity does not affect the flags: a hidden group given blocksRaycasts = true keeps it.
    cg->alpha = alpha;
    cg->blocksRaycasts = blocksRaycasts;
    cg->interactable = interactable;
    return true;
}

}  // namespace

void CanvasGroupExtensions::Show(engine::CanvasGroup* cg, bool blocksRaycasts, bool interactable) {
    Apply(cg, 1.0f, blocksRaycasts, interactable, "Show");
}

void CanvasGroupExtensions::Hide(engine::CanvasGroup* cg, bool blocksRaycasts, bool interactable) {
    Apply(cg, 0.0f, blocksRaycasts, interactable, "Hide");
}

}  // namespace Moravel::Util

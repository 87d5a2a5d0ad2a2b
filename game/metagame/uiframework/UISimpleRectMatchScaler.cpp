/*
 * Sets one uniform local scale from the sizes of the element and its parent. Start needs a parent
 * and a RectTransform on both; if one is missing it logs an error and leaves the scale unchanged.
 */
#include "game/metagame/uiframework/UISimpleRectMatchScaler.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Moravel::UI {

void UISimpleRectMatchScaler::Start() {
    const std::string prefix = "[UISimpleRectMatchScaler.Start] ";
    engine::Transform* parent = transform()->parent();
    if (!parent) {
        engine::Debug::LogError(prefix + "부모를 찾을 수 없습니다. name: " + name());
        return;
    }
    auto* parentRect = parent->gameObject()->GetComponent<engine::RectTransform>();
    if (!parentRect) {
        engine::Debug::LogError(prefix + "부모에 RectTransform이 없습니다. name: " + name());
        return;
    }
    auto* ownRect = GetComponent<engine::RectTransform>();
    if (!ownRect) {
        engine::Debug::LogError(prefix + "이 오브젝트에 RectTransform이 없습니다. name: " + name());
        return;
    }
    const engine::Rect p = parentRect->rect(), r = ownRect->rect();
    const float f = MatchFactor(_matchMode, p.width, p.height, r.width, r.height);
    transform()->SetLocalScale({f, f, f});
}

float UISimpleRectMatchScaler::MatchFactor(EMatchMode mode, float pw, float ph, float w, float h) {
    // An element without size cannot be matched: keep it as it is rather than scale by infinity.
    auto ratio = [](float a, float b) { return b > 0.0f ? a / b : 1.0f; };
    switch (mode) {
        case EMatchMode::Width:
            return ratio(pw, w);
        case EMatchMode::Height:
            return ratio(ph, h);
        case EMatchMode::Expand:
            // Compares overhang in units, not ratios; a tie takes the width. A 500 x 600 element
            // in a 400 x 300 parent sticks out by 100 and 300, so height decides: 300 / 600 = 0.5.
            return (w - pw) < (h - ph) ? ratio(ph, h) : ratio(pw, w);
    }
    // Reached only by a mode value outside the enumeration.
    return 1.0f;
}

}  // namespace Moravel::UI

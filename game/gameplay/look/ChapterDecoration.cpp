/*
 * Checks each frame which map is active and switches decorations only when the chapter changes;
 * shown_ starts at -2, so even "none" (-1) is applied once.
 */
#include "game/gameplay/look/ChapterDecoration.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace Script::Look {

void ChapterDecoration::Update() {
    int map = -1;
    if (maps) {
        engine::Transform* t = maps->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            if (t->GetChild(i)->gameObject()->activeInHierarchy()) map = i;
        }
    }
    const int count = static_cast<int>(decorations.size());
    // With 4 maps per chapter and 3 decorations, map 13 gives 13 / 4 = 3, then 3 % 3 = 0.
    const int chapter = map < 0 || count == 0 ? -1 : (map / std::max(1, mapsPerChapter)) % count;
    if (chapter != shown_) Show(chapter);
}

void ChapterDecoration::Show(int index) {
    shown_ = index;
    for (int i = 0; i < static_cast<int>(decorations.size()); ++i) {
        if (decorations[i]) decorations[i]->SetActive(i == index);
    }
}

}  // namespace Script::Look

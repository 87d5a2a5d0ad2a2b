#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace Script::Look {

/// Gives every chapter of four maps a decoration of its own behind the board: it watches which
/// child of `maps` (the level maps, in play order) is shown and shows decoration
/// (index / mapsPerChapter) of `decorations`, again from the first after the last; none while no
/// map of `maps` is shown (the test maps, say).
class ChapterDecoration : public engine::Component {
public:
    std::string TypeName() const override { return "ChapterDecoration"; }

    engine::Handle<engine::GameObject> maps;
    std::vector<engine::Handle<engine::GameObject>> decorations;
    int mapsPerChapter = 4;

    void Update() override;
    /// The decoration shown now (-1: none).
    int shown() const { return shown_; }

private:
    void Show(int index);

    int shown_ = -2;  // nothing applied yet
};

}  // namespace Script::Look

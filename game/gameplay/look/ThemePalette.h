#pragma once
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/DataAsset.h"
#include "game/gameplay/moving/Theme.h"

namespace engine {
class Material;
}

namespace Script::Look {

/// The board's colours per theme, as a data asset: the shared materials of the board pieces
/// (walls, zones, pins, chains, the goal) and, for each of them, the colour it takes in the
/// normal, wood and dark theme. Entry i of `normal`, `wood` and `dark` belongs to `materials[i]`.
/// Because the materials are shared, one change recolours every piece that uses them, including
/// those of level maps loaded later.
class ThemePalette : public engine::DataAsset {
public:
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<engine::Color> normal;
    std::vector<engine::Color> wood;
    std::vector<engine::Color> dark;

    /// The colours of `theme` (NORMAL for a value out of range).
    const std::vector<engine::Color>& ColorsFor(Theme::gameTheme theme) const;
    /// The colour of `material` in `theme`, or nullptr when the palette does not list it.
    const engine::Color* Find(const engine::Material* material, Theme::gameTheme theme) const;
    /// An empty text, or what is wrong with the lists (for the log).
    std::string Problem() const;
};

}  // namespace Script::Look

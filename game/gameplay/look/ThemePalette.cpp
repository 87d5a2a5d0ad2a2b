/*
 * Holds colour lists that run parallel to the materials and looks colours up by theme. Lookup
 * tolerates lists of unequal length, while Problem reports them in words.
 */
#include "game/gameplay/look/ThemePalette.h"

#include <string>

#include "engine/render/Material.h"

namespace Script::Look {

const std::vector<engine::Color>& ThemePalette::ColorsFor(Theme::gameTheme theme) const {
    switch (theme) {
        case Theme::gameTheme::WOOD:
            return wood;
        case Theme::gameTheme::DARK:
            return dark;
        default:
            return normal;
    }
}

// Stops at the shorter list, so a material without a colour in this theme also gives nullptr. The
// result points into the palette's own list and is valid only while that list is unchanged.
const engine::Color* ThemePalette::Find(const engine::Material* material, Theme::gameTheme theme) const {
    const auto& colors = ColorsFor(theme);
    for (std::size_t i = 0; i < materials.size() && i < colors.size(); ++i) {
        if (materials[i].get() == material) return &colors[i];
    }
    return nullptr;
}

std::string ThemePalette::Problem() const {
    const std::size_t n = materials.size();
    std::string problem;
    // Adds to one text, with "; " only between entries, so several faults are reported together.
    auto check = [&](const std::vector<engine::Color>& list, const char* field) {
        if (list.size() != n) {
            problem += std::string(problem.empty() ? "" : "; ") + "'" + field + "' has " + std::to_string(list.size()) +
                       " colours for " + std::to_string(n) + " materials";
        }
    };
    check(normal, "normal");
    check(wood, "wood");
    check(dark, "dark");
    for (std::size_t i = 0; i < n; ++i) {
        if (!materials[i]) {
            problem +=
                std::string(problem.empty() ? "" : "; ") + "'materials' entry " + std::to_string(i) + " is missing";
        }
    }
    return problem;
}

}  // namespace Script::Look

#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/render/Sprite.h"

namespace Moravel::Util {

/// A named list of sprites, set in the scene: look-up by name and sorting by name. An entry
/// whose picture is missing (an empty sprite) reads as none.
class SpriteImport : public engine::Component {
public:
    std::string TypeName() const override { return "SpriteImport"; }

    /// Size information kept with the sprites; nothing here reads it.
    struct SpriteInfo {
        std::string name;
        float scale_x = 1.0f;
        float scale_y = 1.0f;
        bool operator==(const SpriteInfo&) const = default;
    };

    std::vector<engine::Sprite> m_Sprites;
    /// The name of the sprite at the same index.
    std::vector<std::string> m_Names;
    std::vector<SpriteInfo> m_SpriteInfoList;

    /// The sprite of the first entry named `name` (exact, case-sensitive), or none; the index
    /// found is kept (-1 when not found).
    std::optional<engine::Sprite> GetSprite(const std::string& name);
    /// Sorts the entries by name, ascending the first time, then the other way each time.
    void Sort();
    /// "" before the first sort, " ▲" after an ascending one, " ▼" after a descending one.
    std::string GetSortSymbol() const;

    int index() const { return _index; }

    /// The order Sort uses: letters compare without regard to case first (so "apple" comes
    /// before "Banana"), then lower case before upper case, then byte by byte.
    static bool NameLess(const std::string& a, const std::string& b);

protected:
    int _index = -1;
    bool _ascending = true;
    std::optional<bool> _ascendingSymbol;
};

}  // namespace Moravel::Util

namespace engine {
template <>
struct FieldTraits<Moravel::Util::SpriteImport::SpriteInfo>
    : PlainFieldTraits<Moravel::Util::SpriteImport::SpriteInfo> {
    /// {"name": "...", "scale_x": 1, "scale_y": 1}
    static bool Read(const Json& v, Moravel::Util::SpriteImport::SpriteInfo& out, FieldReadContext& ctx,
                     std::string& e);
};
}  // namespace engine

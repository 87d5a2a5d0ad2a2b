/*
 * Keeps sprites and names as two lists matched by index. Look-up scans the names and leaves the
 * position in `_index`; sorting orders a copy of the names and fetches each sprite through that
 * look-up, so it changes `_index` as well. The reader at the end fills one sprite info from a
 * scene object.
 */
#include "game/metagame/uiframework/SpriteImport.h"

#include <algorithm>
#include <cctype>

namespace Moravel::Util {

std::optional<engine::Sprite> SpriteImport::GetSprite(const std::string& name) {
    _index = -1;
    for (std::size_t i = 0; i < m_Names.size(); ++i) {
        if (m_Names[i] == name) {
            _index = static_cast<int>(i);
            break;
        }
    }
    // The name list may be longer than the sprite list. In that case, as with an empty sprite, the
    // result is none but `_index` still holds the name's position.
    if (_index < 0 || static_cast<std::size_t>(_index) >= m_Sprites.size()) return std::nullopt;
    const engine::Sprite& s = m_Sprites[static_cast<std::size_t>(_index)];
    if (s.empty()) return std::nullopt;
    return s;
}

bool SpriteImport::NameLess(const std::string& a, const std::string& b) {
    // Takes unsigned char because std::tolower is undefined for negative values other than EOF.
    auto fold = [](unsigned char c) { return std::tolower(c); };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = fold(static_cast<unsigned char>(a[i])), y = fold(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    // Length decides before case does: "Ab" comes before "abc", while "apple" and "Apple" go on to
    // the case check, which puts "apple" first.
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const bool la = std::islower(static_cast<unsigned char>(a[i])),
                   lb = std::islower(static_cast<unsigned char>(b[i]));
        if (la != lb) return la;
    }
    return a < b;
}

void SpriteImport::Sort() {
    std::vector<std::string> names = m_Names;
    const bool ascending = _ascending;
    std::stable_sort(names.begin(), names.end(), [ascending](const std::string& a, const std::string& b) {
        // Descending swaps the arguments instead of negating the result, since equal names must
        // compare false both ways for std::stable_sort.
        return ascending ? NameLess(a, b) : NameLess(b, a);
    });
    _ascendingSymbol = ascending;
    _ascending = !ascending;
    // Look each name up in the unsorted lists: a repeated name gets its first sprite each time.
    std::vector<engine::Sprite> sprites;
    sprites.reserve(names.size());
    // A name without a picture gets an empty sprite, which keeps both lists the same length.
    // `m_Names` must stay unsorted until this loop is done.
    for (const std::string& n : names) sprites.push_back(GetSprite(n).value_or(engine::Sprite{}));
    m_Sprites = std::move(sprites);
    m_Names = std::move(names);
}

std::string SpriteImport::GetSortSymbol() const {
    if (!_ascendingSymbol) return "";
    return *_ascendingSymbol ? " ▲" : " ▼";
}

}  // namespace Moravel::Util

namespace engine {
bool FieldTraits<Moravel::Util::SpriteImport::SpriteInfo>::Read(const Json& v,
                                                                Moravel::Util::SpriteImport::SpriteInfo& out,
                                                                FieldReadContext&, std::string& e) {
    if (!v.is_object()) {
        e = "expected {\"name\": ..., \"scale_x\": ..., \"scale_y\": ...}, got " + fieldio::Describe(v);
        return false;
    }
    // Filled apart from `out`, which stays untouched on failure. Keys left out keep their
    // defaults, so a lone name gets scales of 1.
    Moravel::Util::SpriteImport::SpriteInfo info;
    for (auto it = v.begin(); it != v.end(); ++it) {
        double d = 0.0;
        if (it.key() == "name") {
            if (!fieldio::ReadString(it.value(), info.name, e)) return false;
        } else if (it.key() == "scale_x" || it.key() == "scale_y") {
            if (!fieldio::ReadDouble(it.value(), d, e)) return false;
            (it.key() == "scale_x" ? info.scale_x : info.scale_y) = static_cast<float>(d);
        } else {
            e = "unknown key \"" + it.key() + "\" (a sprite info has \"name\", \"scale_x\" and \"scale_y\")";
            return false;
        }
    }
    out = std::move(info);
    return true;
}
}  // namespace engine

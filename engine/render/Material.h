#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Color.h"
#include "engine/core/DataAsset.h"

namespace engine {

/// Shared drawing settings of renderers: named colour properties and an optional texture.
/// Renderers hold materials by shared pointer, so every renderer naming a material sees the same
/// values (changing a shared material recolours all of them; per-renderer changes go through a
/// MaterialPropertyBlock).
///
/// The shape shading, as a shader would do it: the drawn colour is "_MainColor" mixed towards
/// "_AmbinetColor" by the ambient colour's alpha (rgb = lerp(main.rgb, ambient.rgb, ambient.a)).
/// An opaque material (the default) draws with full alpha; a transparent one uses "_MainColor"'s
/// alpha. So main = ambient = red with alpha 0 draws opaque red.
class Material : public DataAsset {
public:
    static constexpr const char* kMainColor = "_MainColor";
    static constexpr const char* kAmbientColor = "_AmbinetColor";

    Material() = default;
    explicit Material(const Color& mainColor) { SetColor(kMainColor, mainColor); }

    /// Picture drawn by shapes and particles using this material (assets path); empty: none.
    std::string texturePath;
    bool transparent = false;

    /// "_MainColor".
    Color color() const { return GetColor(kMainColor); }
    void SetColor(const Color& c) { SetColor(kMainColor, c); }
    /// A colour property; unset properties read as white ("_MainColor") or clear (others).
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const Color& c) { colors_[property] = c; }
    bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }
    const std::unordered_map<std::string, Color>& colors() const { return colors_; }

    /// The shading rule above applied to a main and an ambient colour.
    static Color Shade(const Color& main, const Color& ambient, bool transparent);

    /// A shared material made in code.
    static std::shared_ptr<Material> Create(const Color& mainColor);
    /// A copy with its own identity (what `renderer.material` hands out in game code).
    std::shared_ptr<Material> Clone() const;

    /// The material asset at `path` (a data asset file {"type": "Material", "fields": {"color":
    /// "#FF0000", "ambientColor": ..., "texture": "Sprites/x", "transparent": false}}), read once
    /// through the AssetDatabase of the running engine and shared with every file that names it.
    /// nullptr with a logged error naming the file and the field when it is missing or wrong.
    static std::shared_ptr<Material> Load(const std::string& path);

private:
    std::unordered_map<std::string, Color> colors_;
};

}  // namespace engine

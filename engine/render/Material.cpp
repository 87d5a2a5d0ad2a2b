/*
 * Looks up and mixes a material's colours, and makes materials in code, as copies or from asset
 * files. Loaded materials are shared objects, while Clone gives one whose later changes leave the
 * source alone.
 */
#include "engine/render/Material.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderTypes.h"
#include "engine/storage/AssetDatabase.h"

namespace engine {

Color Material::GetColor(const std::string& property) const {
    if (auto it = colors_.find(property); it != colors_.end()) return it->second;
    return property == kMainColor ? Color::white() : Color::clear();
}

Color Material::Shade(const Color& main, const Color& ambient, bool transparent) {
    // Clamped so the mix never overshoots either colour. Red main with black ambient at alpha 0.25
    // gives (0.75, 0, 0).
    float k = ambient.a < 0 ? 0 : (ambient.a > 1 ? 1 : ambient.a);
    Color out{main.r + (ambient.r - main.r) * k, main.g + (ambient.g - main.g) * k, main.b + (ambient.b - main.b) * k,
              transparent ? main.a : 1.0f};
    return out;
}

std::shared_ptr<Material> Material::Create(const Color& mainColor) {
    return std::make_shared<Material>(mainColor);
}

std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>();
    // The copy keeps the source's asset path although it is a separate object, so the path alone
    // does not tell them apart.
    m->SetAssetPath(assetPath());
    m->texturePath = texturePath;
    m->transparent = transparent;
    m->colors_ = colors_;
    return m;
}

std::shared_ptr<Material> Material::Load(const std::string& path) {
    // Scene files name materials through the asset database; loading by hand takes the same road,
    // so both see one shared object per file.
    if (!TypeRegistry::Global().Find("Material")) RegisterRenderTypes(TypeRegistry::Global());
    return AssetDatabase::LoadAsset<Material>(path);
}

}  // namespace engine

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Affine2D.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

class Renderer2D;

/// Base of everything the world pass draws. Renderers are drawn in ascending sortingOrder, equal
/// orders in creation order; only renderers that are enabled, on an active object and not being
/// destroyed are drawn, and only by cameras whose cullingMask has the object's layer.
/// The object's transform (position, z rotation, scale, parents included) applies to what is drawn.
class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    int sortingOrder = 0;

    // ---- material slots (shared assets) ----
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// A copy of the slot array (edit it and give it back with SetMaterials).
    std::vector<std::shared_ptr<Material>> materials() const { return materials_; }
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { SetSharedMaterials(std::move(materials)); }
    /// Slot 0, or nullptr.
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    /// Puts `m` in slot 0 (adding the slot when there is none).
    void SetSharedMaterial(std::shared_ptr<Material> m);
    /// This renderer's own copy of slot 0, made on first use (changing it recolours only this renderer).
    std::shared_ptr<Material> material();
    int materialCount() const { return static_cast<int>(materials_.size()); }

    // ---- per-renderer overrides ----
    /// Overrides for every slot.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    /// Overrides for one slot (ahead of the renderer-wide block); a bad index is ignored with an error.
    void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }
    /// Shorthand: sets a colour in the renderer-wide block.
    void SetColor(const std::string& property, const Color& c) { block_.SetColor(property, c); }

    /// A colour property as this renderer sees it in `slot`: slot block, renderer block, material,
    /// then the property's default (white for "_MainColor", clear otherwise).
    Color ResolveColor(int slot, const std::string& property) const;
    /// The colour the shape shading draws slot `slot` with (see Material).
    Color ShadedColor(int slot) const;
    /// Whether the material of `slot` is transparent (false without one).
    bool SlotTransparent(int slot) const;

    /// Whether the world pass draws it now.
    bool ShouldDraw() const;
    int64_t creationIndex() const { return creationIndex_; }
    /// The object's local-to-world map in the board plane (z dropped).
    Affine2D LocalToWorld() const;

    /// Draws in world units: the camera's world-to-pixel map is the current transform.
    virtual void Draw(Renderer2D& renderer) = 0;

    /// The renderers to draw for a camera with `cullingMask`, sorted.
    static std::vector<Renderer*> CollectForDrawing(uint32_t cullingMask = 0xFFFFFFFFu);
    /// Every live renderer (drawn or not), in creation order.
    static const std::vector<Renderer*>& All();

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<MaterialPropertyBlock> slotBlocks_;
    MaterialPropertyBlock block_;
    bool ownsMaterial0_ = false;
    int64_t creationIndex_;
    std::size_t registrySlot_ = 0;  // its place in the list of live renderers
};

}  // namespace engine

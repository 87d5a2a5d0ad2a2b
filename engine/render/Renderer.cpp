/*
 * Keeps the list of live renderers, resolves their materials and colours, and picks the ones a
 * camera draws. Constructors append to one shared list and destructors blank their slot in it; All
 * closes the gaps, and CollectForDrawing reads the list through All, so it meets no null entry.
 * Colour lookups run from the most specific override to the material and end in a default. The
 * list has no lock, so renderers have to be created, destroyed and collected on one thread.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Live renderers in creation order. A destroyed one leaves an empty slot, closed before the list
// is next read, so a scene torn down does not move the whole list once per renderer.
struct RendererRegistry {
    std::vector<Renderer*> all;
    std::size_t holes = 0;
    int64_t next = 0;
};
RendererRegistry& Reg() {
    static RendererRegistry r;
    return r;
}

}  // namespace

Renderer::Renderer() : creationIndex_(Reg().next++) {
    RendererRegistry& reg = Reg();
    // Compacts only when the holes exceed 64 and also half the list: 70 holes in 130 entries do
    // (140 > 130), 70 in 200 do not. This has to come before registrySlot_ is taken, because it
    // shrinks the list.
    if (reg.holes > 64 && reg.holes * 2 > reg.all.size()) All();  // runs without drawing read it never
    registrySlot_ = reg.all.size();
    reg.all.push_back(this);
}

Renderer::~Renderer() {
    RendererRegistry& reg = Reg();
    if (registrySlot_ < reg.all.size() && reg.all[registrySlot_] == this) {
        reg.all[registrySlot_] = nullptr;
        ++reg.holes;
    }
}

const std::vector<Renderer*>& Renderer::All() {
    RendererRegistry& reg = Reg();
    if (reg.holes > 0) {
        std::size_t w = 0;
        for (Renderer* r : reg.all) {
            if (!r) continue;
            // The write position never passes the read position, so closing up in place keeps
            // creation order. The destructor finds its entry by this slot, so it must follow the
            // move.
            r->registrySlot_ = w;
            reg.all[w++] = r;
        }
        reg.all.resize(w);
        reg.holes = 0;
    }
    return reg.all;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownsMaterial0_ = false;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = std::move(m);
    ownsMaterial0_ = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty()) materials_.resize(1);
    if (!ownsMaterial0_) {
        // Both setters reset the flag, so a newly assigned shared material is cloned again on the
        // next call instead of being changed for its other users.
        materials_[0] = materials_[0] ? materials_[0]->Clone() : std::make_shared<Material>();
        ownsMaterial0_ = true;
    }
    return materials_[0];
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
    if (materialIndex < 0 || materialIndex > 255) {
        Debug::LogError("[Renderer] SetPropertyBlock: material index " + std::to_string(materialIndex) +
                        " is out of range");
        return;
    }
    // Index 2 on an empty list makes three blocks; 0 and 1 hold no overrides and fall through to
    // the renderer-wide block.
    if (static_cast<int>(slotBlocks_.size()) <= materialIndex) slotBlocks_.resize(materialIndex + 1);
    slotBlocks_[materialIndex] = block;
}

Color Renderer::ResolveColor(int slot, const std::string& property) const {
    if (slot >= 0 && slot < static_cast<int>(slotBlocks_.size())) {
        if (auto c = slotBlocks_[slot].GetColor(property)) return *c;
    }
    if (auto c = block_.GetColor(property)) return *c;
    if (slot >= 0 && slot < static_cast<int>(materials_.size()) && materials_[slot]) {
        return materials_[slot]->GetColor(property);
    }
    return property == Material::kMainColor ? Color::white() : Color::clear();
}

bool Renderer::SlotTransparent(int slot) const {
    return slot >= 0 && slot < static_cast<int>(materials_.size()) && materials_[slot] && materials_[slot]->transparent;
}

Color Renderer::ShadedColor(int slot) const {
    return Material::Shade(ResolveColor(slot, Material::kMainColor), ResolveColor(slot, Material::kAmbientColor),
                           SlotTransparent(slot));
}

bool Renderer::ShouldDraw() const {
    return gameObject() && isActiveAndEnabled() && !destroying() && !gameObject()->destroying();
}

Affine2D Renderer::LocalToWorld() const {
    const Transform* t = transform();
    if (!t) return Affine2D::Identity();
    // Three mapped points give the exact 2D map, skew from non-uniform parents included.
    Vector3 o = t->TransformPoint({0, 0, 0});
    Vector3 ex = t->TransformPoint({1, 0, 0}) - o;
    Vector3 ey = t->TransformPoint({0, 1, 0}) - o;
    return Affine2D{ex.x, ex.y, ey.x, ey.y, o.x, o.y};
}

std::vector<Renderer*> Renderer::CollectForDrawing(uint32_t cullingMask) {
    const std::vector<Renderer*>& all = All();
    std::vector<Renderer*> out;
    out.reserve(all.size());
    for (Renderer* r : all) {
        if (!r->ShouldDraw()) continue;
        int layer = r->gameObject()->layer;
        // A layer outside 0 to 31 has no mask bit, so its object passes whatever the mask; the
        // range test also keeps the shift defined.
        if (layer >= 0 && layer < 32 && !(cullingMask & (1u << layer))) continue;
        out.push_back(r);
    }
    std::stable_sort(out.begin(), out.end(), [](const Renderer* a, const Renderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationIndex() < b->creationIndex();
    });
    return out;
}

}  // namespace engine

/*
 * Gives the direct children a fixed red once, at start; deeper descendants and children added
 * later keep their look.
 */
#include "game/gameplay/moving/RandomColor.h"

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"

void RandomColor::Start() {
    const engine::Color tint{1.0f, 0.0f, 0.0f, 0.0f};
    for (engine::Transform* child : transform()->children()) {
        engine::MeshRenderer* renderer = child->gameObject()->GetComponent<engine::MeshRenderer>();
        // A child may be a mere grouping object without a mesh, which must not stop the loop.
        if (!renderer) continue;
        engine::MaterialPropertyBlock block;
        block.SetColor("_MainColor", tint);
        block.SetColor("_AmbinetColor", tint);
        renderer->SetPropertyBlock(block);
    }
}

/*
 * Puts skin models under a pivot and takes them away. Clear hides children at once but they stay
 * listed until the frame ends, so a Show right after it is safe to look at, and LiveChildCount
 * leaves them out.
 */
#include "game/metagame/views/SkinModel.h"

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/AssetDatabase.h"

void SkinModel::Clear(engine::Transform* pivot) {
    if (!pivot) return;
    // Walks a copy, so changes to the pivot's children during the loop cannot disturb the
    // iteration.
    for (engine::Transform* child : std::vector<engine::Transform*>(pivot->children())) {
        engine::GameObject* go = child->gameObject();
        go->SetActive(false);
        engine::Destroy(go);
    }
}

engine::GameObject* SkinModel::Show(const std::string& templatePath, engine::Transform* pivot) {
    std::string error;
    engine::ObjectTemplate tmpl = engine::AssetDatabase::LoadTemplate(templatePath, &error);
    if (!tmpl) {
        engine::Debug::LogError("[SkinModel.Show] the model \"" + templatePath + "\" cannot be shown: " + error);
        return nullptr;
    }
    // Read from the template so it can be set again after parenting, whatever scale the instance
    // then has.
    const engine::Vector3 scale = tmpl.root()->transform()->localScale();
    engine::GameObject* model = tmpl.Instantiate(pivot);
    if (!model) return nullptr;
    model->transform()->SetLocalScale(scale);
    model->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
    return model;
}

int SkinModel::LiveChildCount(const engine::Transform* pivot) {
    if (!pivot) return 0;
    int n = 0;
    for (const engine::Transform* child : pivot->children()) {
        if (!child->gameObject()->destroying()) ++n;
    }
    return n;
}

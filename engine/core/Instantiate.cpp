// TEMPORARY (lead): structure-only copy so that modules link while the type registry is written.
// The registry helper owns this file and replaces it with the registry-based copy.
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject* GameObject::Instantiate(const GameObject& original, Transform* parent) {
    Scene* scene = parent ? parent->gameObject()->scene() : nullptr;
    GameObject* copy = GameObject::Create(original.name, scene);
    copy->tag = original.tag;
    copy->layer = original.layer;
    if (parent) copy->transform()->SetParent(parent, false);
    copy->transform()->SetLocalPosition(original.transform()->localPosition());
    copy->transform()->SetLocalRotation(original.transform()->localRotation());
    copy->transform()->SetLocalScale(original.transform()->localScale());
    for (Transform* ch : original.transform()->children()) Instantiate(*ch->gameObject(), copy->transform());
    if (original.components().size() > 1) Debug::LogError("Instantiate: components are not copied yet (" + original.name + ")");
    copy->SetActive(original.activeSelf());
    return copy;
}

}  // namespace engine

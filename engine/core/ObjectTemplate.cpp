/*
 * Hands out copies of a template: both Instantiate overloads read the root through the handle and
 * leave the copying to GameObject::Instantiate.
 */
#include "engine/core/ObjectTemplate.h"

#include "engine/core/Debug.h"

namespace engine {

ObjectTemplate::ObjectTemplate(GameObject* root, std::string path) : root_(root), path_(std::move(path)) {}

GameObject* ObjectTemplate::Instantiate(Transform* parent) const {
    // Read once, so the object tested is the object copied. The error adds the path in brackets
    // when there is one.
    GameObject* r = root();
    if (!r) {
        Debug::LogError("Cannot instantiate an empty object template" + (path_.empty() ? std::string() : " (" + path_ + ")"));
        return nullptr;
    }
    return GameObject::Instantiate(*r, parent);
}

GameObject* ObjectTemplate::Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent) const {
    GameObject* r = root();
    if (!r) {
        Debug::LogError("Cannot instantiate an empty object template" + (path_.empty() ? std::string() : " (" + path_ + ")"));
        return nullptr;
    }
    return GameObject::Instantiate(*r, position, rotation, parent);
}

}  // namespace engine

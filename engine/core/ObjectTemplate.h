#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {

/// A reference to an object template: a stored object tree from which copies are made. Templates
/// read from files live in a hidden holder that never wakes them (no Awake, no Update); a template
/// may also be an ordinary scene object. Tests false when it names nothing or its object is gone.
class ObjectTemplate {
public:
    ObjectTemplate() = default;
    /// A template made from `root`; `path` is the resource path it was loaded from (empty for a
    /// scene object used as a template).
    explicit ObjectTemplate(GameObject* root, std::string path = {});

    /// The template's root object (never woken when it came from a file), or nullptr.
    GameObject* root() const { return root_.get(); }
    const std::string& path() const { return path_; }
    explicit operator bool() const { return root_.get() != nullptr; }
    /// Same template object (both empty counts as equal).
    bool operator==(const ObjectTemplate& o) const { return root_.unsafeRaw() == o.root_.unsafeRaw(); }

    /// A woken copy of the template (GameObject::Instantiate); nullptr with an error when empty.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) const;

private:
    Handle<GameObject> root_;
    std::string path_;
};

}  // namespace engine

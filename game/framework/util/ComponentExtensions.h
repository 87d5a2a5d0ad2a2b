#pragma once
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/framework/util/HierarchySearch.h"

namespace Moravel::Util {

/// Name searches started from a component or a scene object (see HierarchySearch for the walk:
/// depth first in child order, the start itself first, exact names).
class ComponentExtensions {
public:
    /// The first transform named `name` in the subtree of the component's object; nullptr when
    /// the component is null or nothing has that name.
    static engine::Transform* GetChildWith(const engine::Component* component, std::string_view name) {
        return component ? HierarchySearch::ShearchChildWith(component->transform(), name) : nullptr;
    }
    /// The same, from a scene object.
    static engine::Transform* GetChildWith(const engine::GameObject* go, std::string_view name) {
        return go ? HierarchySearch::ShearchChildWith(go->transform(), name) : nullptr;
    }

    /// The T of the first object named `name` below (or at) the start; nullptr when the start is
    /// null, no object has that name, or the found object has no T.
    template <class T>
    static T* FindComponent(const engine::GameObject* go, std::string_view name) {
        return ComponentOf<T>(GetChildWith(go, name));
    }
    /// From a component's object (mb: any behaviour).
    template <class T>
    static T* FindComponent(const engine::Component* mb, std::string_view name) {
        return ComponentOf<T>(GetChildWith(mb, name));
    }
    /// From a transform.
    template <class T>
    static T* FindComponent(const engine::Transform* tf, std::string_view name) {
        return ComponentOf<T>(GetChildWith(static_cast<const engine::Component*>(tf), name));
    }

private:
    template <class T>
    static T* ComponentOf(engine::Transform* found) {
        return found ? found->gameObject()->GetComponent<T>() : nullptr;
    }
};

}  // namespace Moravel::Util

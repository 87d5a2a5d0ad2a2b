#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace Moravel::Util {

/// The scene-object half of the framework's extension helpers: searches down a hierarchy by
/// name and sets layers down a tree. Every walk is depth first in child order and starts with
/// the given object itself. A null start finds nothing.
///
/// With `isActiveOnly` the walks do not enter an object that is itself switched off (its own
/// active flag): neither it nor anything below it is looked at.
class HierarchySearch {
public:
    /// The first transform (the start included) whose object's name equals `name` exactly;
    /// nullptr when none.
    static engine::Transform* ShearchChildWith(engine::Transform* gT, std::string_view name);
    /// ShearchChildWith from the object's transform.
    static engine::Transform* GetChildWith(engine::GameObject* gobj, std::string_view name);

    /// The names of every object in the subtree whose name contains `name`, each with every
    /// occurrence of `name` removed, without duplicates, in the order first met. An empty
    /// `name` is contained in every name and removes nothing.
    static std::vector<std::string> GetChildNames(engine::GameObject* gobj, std::string_view name,
                                                  bool isActiveOnly = false);
    /// The same walk, appending to `list` the names it does not hold yet.
    static void ShearchChildNamesWith(std::vector<std::string>& list, engine::Transform* gT, std::string_view name,
                                      bool isActiveOnly = false);

    /// Every transform of the subtree whose object's name equals `name`, in walk order.
    static std::vector<engine::Transform*> GetChildsWithName(engine::GameObject* gobj, std::string_view name,
                                                             bool isActiveOnly = false);
    /// The same walk, appending to `list`.
    static void ShearchChildsWithName(std::vector<engine::Transform*>& list, engine::Transform* gT,
                                      std::string_view name, bool isActiveOnly = false);

    /// Sets the layer of the object and of every object below it. A null object logs
    /// "[SetLayerWithChildren] This object is null !" as an error and changes nothing; so does a
    /// layer outside 0..31 or a layer name the layer table does not know (each with its own error).
    static void SetLayerWithChildren(engine::GameObject* go, int layer);
    static void SetLayerWithChildren(engine::GameObject* go, std::string_view layerName);
    static void SetLayerWithChildren(engine::Component* component, int layer);
    static void SetLayerWithChildren(engine::Component* component, std::string_view layerName);
};

}  // namespace Moravel::Util

/*
 * Searches a tree of transforms by name and sets layers down it, all through one recursive
 * depth-first walk, Walk, whose visitor decides what happens at each object. The visitor's return
 * value steers the walk: ShearchChildWith stops at the first match, while the list builders and
 * the layer setter return false to cover the whole subtree. Layer calls check the object and then
 * the layer before the first write, so a rejected call leaves the tree unchanged.
 */
#include "game/framework/util/HierarchySearch.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"

namespace Moravel::Util {

namespace {

// Depth-first walk from `t` (itself first). `visit` returns true to stop the walk.
template <class Visit>
bool Walk(engine::Transform* t, bool isActiveOnly, Visit&& visit) {
    if (!t) return false;
    // Tested before the visitor runs, so a switched-off start yields nothing, and active children
    // below a switched-off object are skipped with it.
    if (isActiveOnly && !t->gameObject()->activeSelf()) return false;
    if (visit(t)) return true;
    for (engine::Transform* child : t->children()) {
        // Passes the stop up through each recursion level, so no later sibling is visited after a
        // match.
        if (Walk(child, isActiveOnly, visit)) return true;
    }
    return false;
}

std::string RemoveAll(std::string text, std::string_view part) {
    // An empty part is found at any position and erasing it removes nothing, so the loop below
    // would never end.
    if (part.empty()) return text;
    // The search resumes at the cut, not at the start, so a match formed across the cut can stay:
    // removing "ab" from "aabb" leaves "ab".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

void SetLayerDown(engine::Transform* t, int layer) {
    // Walks with isActiveOnly false, so switched-off objects get the layer too.
    Walk(t, false, [layer](engine::Transform* x) {
        x->gameObject()->layer = layer;
        return false;
    });
}

bool ValidLayer(int layer) {
    if (layer >= 0 && layer < engine::Layers::kCount) return true;
    engine::Debug::LogError("[Moravel.Util.ExtensionMethod.SetLayerWithChildren] 레이어 번호가 0..31 범위를 벗어났습니다: " +
                            std::to_string(layer));
    return false;
}

int LayerOf(std::string_view layerName) {
    const int layer = engine::Layers::NameToLayer(layerName);
    // The negative index is still returned after the error, so the caller must test it before
    // writing a layer.
    if (layer < 0) {
        engine::Debug::LogError("[Moravel.Util.ExtensionMethod.SetLayerWithChildren] 레이어 이름을 찾을 수 없습니다: \"" +
                                std::string(layerName) + "\"");
    }
    return layer;
}

void LogNullObject() { engine::Debug::LogError("[SetLayerWithChildren] This object is null !"); }

}  // namespace

engine::Transform* HierarchySearch::ShearchChildWith(engine::Transform* gT, std::string_view name) {
    engine::Transform* found = nullptr;
    Walk(gT, false, [&](engine::Transform* t) {
        if (t->gameObject()->name != name) return false;
        found = t;
        return true;
    });
    return found;
}

engine::Transform* HierarchySearch::GetChildWith(engine::GameObject* gobj, std::string_view name) {
    return gobj ? ShearchChildWith(gobj->transform(), name) : nullptr;
}

std::vector<std::string> HierarchySearch::GetChildNames(engine::GameObject* gobj, std::string_view name,
                                                        bool isActiveOnly) {
    std::vector<std::string> out;
    if (gobj) ShearchChildNamesWith(out, gobj->transform(), name, isActiveOnly);
    return out;
}

void HierarchySearch::ShearchChildNamesWith(std::vector<std::string>& list, engine::Transform* gT,
                                            std::string_view name, bool isActiveOnly) {
    Walk(gT, isActiveOnly, [&](engine::Transform* t) {
        const std::string& own = t->gameObject()->name;
        if (own.find(name) == std::string::npos) return false;
        std::string stripped = RemoveAll(own, name);
        // Duplicates are judged after stripping, and against entries the caller already had in the
        // list: with "Btn_", both "Btn_1" and "1Btn_" give "1", which is added once. An object
        // named exactly "Btn_" adds an empty text.
        if (std::find(list.begin(), list.end(), stripped) == list.end()) list.push_back(std::move(stripped));
        return false;
    });
}

std::vector<engine::Transform*> HierarchySearch::GetChildsWithName(engine::GameObject* gobj, std::string_view name,
                                                                   bool isActiveOnly) {
    std::vector<engine::Transform*> out;
    if (gobj) ShearchChildsWithName(out, gobj->transform(), name, isActiveOnly);
    return out;
}

void HierarchySearch::ShearchChildsWithName(std::vector<engine::Transform*>& list, engine::Transform* gT,
                                            std::string_view name, bool isActiveOnly) {
    Walk(gT, isActiveOnly, [&](engine::Transform* t) {
        if (t->gameObject()->name == name) list.push_back(t);
        return false;
    });
}

void HierarchySearch::SetLayerWithChildren(engine::GameObject* go, int layer) {
    if (!go) return LogNullObject();
    if (ValidLayer(layer)) SetLayerDown(go->transform(), layer);
}

void HierarchySearch::SetLayerWithChildren(engine::GameObject* go, std::string_view layerName) {
    if (!go) return LogNullObject();
    const int layer = LayerOf(layerName);
    if (layer >= 0) SetLayerDown(go->transform(), layer);
}

void HierarchySearch::SetLayerWithChildren(engine::Component* component, int layer) {
    if (!component) return LogNullObject();
    SetLayerWithChildren(component->gameObject(), layer);
}

void HierarchySearch::SetLayerWithChildren(engine::Component* component, std::string_view layerName) {
    if (!component) return LogNullObject();
    SetLayerWithChildren(component->gameObject(), layerName);
}

}  // namespace Moravel::Util

// Copying object trees through the type registry: TypeRegistry::Clone and GameObject::Instantiate.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

// Walks upwards and puts each ancestor in front, so C under B under A gives "A/B/C".
std::string PathOf(const GameObject& go) {
    std::string path = go.name;
    for (const Transform* t = go.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
    return path;
}

// A component pair waiting for the second pass. It owns nothing, and it keeps the type found in
// the first pass to save another lookup.
struct CopyJob {
    const Component* original;
    Component* copy;
    const TypeRegistry::TypeInfo* type;
};

// First pass: the objects and (empty) components, so that every reference target exists before
// any field is copied.
GameObject* CopyTree(const TypeRegistry& reg, const GameObject& original, Scene* scene, Transform* parent, CloneMap& map,
                     std::vector<CopyJob>& jobs) {
    GameObject* go = GameObject::Create(original.name, scene);
    if (parent) go->transform()->SetParent(parent, false);
    go->tag = original.tag;
    go->layer = original.layer;
    const Transform* ot = original.transform();
    Transform* t = go->transform();
    // Local values are written after parenting, so the copy sits relative to its new parent as the
    // original does to its own.
    t->SetLocalPosition(ot->localPosition());
    t->SetLocalRotation(ot->localRotation());
    t->SetLocalScale(ot->localScale());
    go->SetActive(original.activeSelf());
    map.Add(&original, go);
    map.Add(ot, t);

    for (const auto& c : original.components()) {
        // Create has already made the copy's Transform and its values are set above; copying it
        // again would add a second one.
        if (c.get() == ot || c->destroying()) continue;
        const TypeRegistry::TypeInfo* type = reg.FindFor(*c);
        if (!type || !type->createComponent) {
            Debug::LogError("Instantiate: the component " + reg.NameOf(*c) + " of \"" + PathOf(original) +
                            "\" is not a registered type and cannot be copied; the copy has no such component");
            continue;
        }
        Component* copy = go->AddComponentInstance(type->createComponent());
        if (!c->enabled()) copy->SetEnabled(false);
        map.Add(c.get(), copy);
        jobs.push_back({c.get(), copy, type});
    }
    // Children are copied from a snapshot: a component hook must not change what we walk.
    const std::vector<Transform*> kids = ot->children();
    // The recursion shares map and jobs, so one map and one job list cover the whole tree.
    for (Transform* ch : kids) CopyTree(reg, *ch->gameObject(), scene, t, map, jobs);
    return go;
}

}  // namespace

GameObject* TypeRegistry::Clone(const GameObject& original, Scene* scene, Transform* parent, CloneMap* outMap) const {
    // A given scene wins, then the parent's scene, then the active one.
    if (!scene) scene = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
    CloneMap map;
    GameObject* root = nullptr;
    {
        // Awake and OnEnable of the copies wait until every field is set.
        Engine::AwakeBatch batch;
        std::vector<CopyJob> jobs;
        root = CopyTree(*this, original, scene, parent, map, jobs);
        // Second pass: the map is complete now, so a field of the root that refers to a component
        // of a child, made later than the root, can still be pointed at its copy.
        for (const CopyJob& job : jobs) {
            for (const FieldInfo* f : AllFieldsCached(*job.type)) f->copy(*job.original, *job.copy, map);
        }
        // Filled while the batch is still open, so the caller's map is ready before the waiting
        // hooks run.
        if (outMap) *outMap = map;
    }
    return root;
}

GameObject* GameObject::Instantiate(const GameObject& original, Transform* parent) {
    return TypeRegistry::Global().Clone(original, nullptr, parent);
}

}  // namespace engine

/*
 * Owns a scene's objects in slots, with each object remembering its slot number so that Release
 * needs no search. Adopt fills slots, Release empties them, and Compact closes the gaps without
 * changing the order. The roots are a separate ordered list of plain pointers that owns nothing.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
int g_nextSceneHandle = 1;
}

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex), handle_(g_nextSceneHandle++) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size() - holes_);
    for (const auto& o : objects_) {
        if (o) out.push_back(o.get());
    }
    return out;
}

GameObject* Scene::FindRoot(const std::string& name) const {
    for (GameObject* g : roots_) {
        if (g->name == name) return g;
    }
    return nullptr;
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> go) {
    GameObject* raw = go.get();
    raw->scene_ = this;
    raw->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(go));
    // The parent link must be set before adoption if the object is not to be listed as a root.
    if (!raw->transform()->parent()) roots_.push_back(raw);
    return raw;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    RemoveRoot(go);
    const std::size_t slot = go->sceneSlot_;
    if (slot >= objects_.size() || objects_[slot].get() != go) return nullptr;
    std::unique_ptr<GameObject> out = std::move(objects_[slot]);
    ++holes_;
    // Both tests must hold, so the cost is spread over many releases: 100 slots compact at 65
    // holes, 200 slots at 101.
    if (holes_ > 64 && holes_ * 2 > objects_.size()) Compact();
    return out;
}

void Scene::Compact() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < objects_.size(); ++r) {
        if (!objects_[r]) continue;
        objects_[r]->sceneSlot_ = w;
        if (w != r) objects_[w] = std::move(objects_[r]);
        ++w;
    }
    objects_.resize(w);
    holes_ = 0;
}

void Scene::AddRoot(GameObject* go, int index) {
    RemoveRoot(go);
    // The index counts positions after `go` was taken out; a negative or too large one appends.
    if (index < 0 || index >= static_cast<int>(roots_.size())) {
        roots_.push_back(go);
    } else {
        roots_.insert(roots_.begin() + index, go);
    }
}

void Scene::RemoveRoot(GameObject* go) { roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end()); }

std::vector<std::unique_ptr<GameObject>> Scene::TakeAll() {
    roots_.clear();
    // Closes the gaps first, so the caller gets no null entries.
    Compact();
    return std::move(objects_);
}

}  // namespace engine

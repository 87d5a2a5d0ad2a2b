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
    out.reserve(objects_.size());
    for (const auto& o : objects_) out.push_back(o.get());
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
    objects_.push_back(std::move(go));
    if (!raw->transform()->parent()) roots_.push_back(raw);
    return raw;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    RemoveRoot(go);
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() == go) {
            std::unique_ptr<GameObject> out = std::move(*it);
            objects_.erase(it);
            return out;
        }
    }
    return nullptr;
}

void Scene::AddRoot(GameObject* go, int index) {
    RemoveRoot(go);
    if (index < 0 || index >= static_cast<int>(roots_.size())) {
        roots_.push_back(go);
    } else {
        roots_.insert(roots_.begin() + index, go);
    }
}

void Scene::RemoveRoot(GameObject* go) { roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end()); }

std::vector<std::unique_ptr<GameObject>> Scene::TakeAll() {
    roots_.clear();
    return std::move(objects_);
}

}  // namespace engine

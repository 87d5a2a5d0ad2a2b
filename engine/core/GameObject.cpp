#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    MarkDead();
    for (auto& c : components_) c->MarkDead();
}

GameObject* GameObject::Create(const std::string& name, Scene* scene) {
    if (!scene) scene = SceneManager::GetActiveScene();
    if (!scene) scene = SceneManager::CreateScene("Untitled");
    GameObject* go = scene->Adopt(std::unique_ptr<GameObject>(new GameObject(name)));
    if (Engine* e = Engine::Current()) e->OnComponentAdded(go->transform_);
    return go;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (Engine* e = Engine::Current()) e->OnComponentAdded(raw);
    return raw;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    const Transform* p = transform_->parent();
    RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        Engine* e = Engine::Current();
        // Index loop: a hook may add components to this object.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroying_) continue;
            if (now) {
                if (e && !(e->inAwakeBatch() && !c->awoken_)) e->WakeComponent(c);
            } else if (c->enableNotified_) {
                c->enableNotified_ = false;
                c->OnDisable();
            }
            if (activeInHierarchy_ != now) return;  // a hook flipped us again; that call finished the job
        }
    }
    const std::vector<Transform*> kids = transform_->children();
    for (Transform* ch : kids) ch->gameObject()->RefreshActive(activeInHierarchy_);
}

void GameObject::OnParentChanged(bool wasRoot) {
    Transform* p = transform_->parent();
    if (!scene_) return;
    if (p && p->gameObject()->scene_ != scene_) {
        // Joining a parent in another scene moves this object (and its subtree) there.
        Scene* target = p->gameObject()->scene_;
        std::vector<GameObject*> subtree{this};
        for (std::size_t i = 0; i < subtree.size(); ++i) {
            for (Transform* ch : subtree[i]->transform_->children()) subtree.push_back(ch->gameObject());
        }
        for (GameObject* g : subtree) {
            auto owned = g->scene_->Release(g);
            if (owned) {
                target->Adopt(std::move(owned));
                target->RemoveRoot(g);
            }
        }
    } else if (p && wasRoot) {
        scene_->RemoveRoot(this);
    } else if (!p) {
        scene_->AddRoot(this);
    }
    RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
}

int GameObject::RootIndex() const {
    if (!scene_) return 0;
    const auto& roots = scene_->GetRootGameObjects();
    return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

void GameObject::SetRootIndex(int index) {
    if (scene_) scene_->AddRoot(this, index);
}

GameObject* GameObject::Find(const std::string& name) {
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        Scene* s = SceneManager::GetSceneAt(i);
        for (GameObject* g : s->AllObjects()) {
            if (g->name == name && g->activeInHierarchy() && !g->destroying()) return g;
        }
    }
    if (Scene* d = SceneManager::DontDestroyOnLoadScene()) {
        for (GameObject* g : d->AllObjects()) {
            if (g->name == name && g->activeInHierarchy() && !g->destroying()) return g;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    auto scan = [&](Scene* s) {
        for (GameObject* g : s->AllObjects()) {
            if (g->tag == tag && g->activeInHierarchy() && !g->destroying()) out.push_back(g);
        }
    };
    for (int i = 0; i < SceneManager::sceneCount(); ++i) scan(SceneManager::GetSceneAt(i));
    if (Scene* d = SceneManager::DontDestroyOnLoadScene()) scan(d);
    return out;
}

GameObject* GameObject::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                    Transform* parent) {
    // One batch around copy and placement: the copy wakes at its new pose.
    Engine::AwakeBatch batch;
    GameObject* copy = Instantiate(original, parent);
    if (copy) {
        copy->transform()->SetPosition(position);
        copy->transform()->SetRotation(rotation);
    }
    return copy;
}

void Destroy(GameObject* go, float delay) {
    if (!go) return;
    if (Engine* e = Engine::Current()) e->RequestDestroy(go, delay);
}

void Destroy(Component* c, float delay) {
    if (!c) return;
    if (Engine* e = Engine::Current()) e->RequestDestroy(c, delay);
}

void DestroyImmediate(GameObject* go) {
    if (!go) return;
    if (Engine* e = Engine::Current()) e->DestroyNow(go);
}

}  // namespace engine

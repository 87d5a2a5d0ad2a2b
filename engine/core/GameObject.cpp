/*
 * Keeps a scene object's components, active flags, scene membership and place among the roots in
 * step with each other, and offers lookup and destroy entry points. Construction makes the
 * Transform, Create hands the object to a scene, and after that the engine hears of it. Switching
 * an object on or off and changing its parent both end in RefreshActive, which runs the enable and
 * disable work for whatever really changed. Destroy requests are passed to the current engine and
 * do nothing without one.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {
    components_.reserve(4);  // most objects have a few components: one allocation for them
    // The Transform does not go through Attach: the engine is told of it by Create, once a scene
    // owns the object. transform_ is a plain pointer into the list, which keeps ownership.
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // The tokens go dead before the component list is torn down, so a component's destructor that
    // follows a handle to a sibling or to this object gets null, not a half-destroyed object.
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
    // A kept "no such kind" answer would hide the new component from GetComponent.
    ForgetComponentKinds();
    // Adding can only set bits: hooks 1 joined by 4 give 5 and move the epoch, while another
    // component with 4 changes neither.
    const std::uint8_t hooks = static_cast<std::uint8_t>(physicsHooks_ | raw->physicsHooks());
    if (hooks != physicsHooks_) {
        physicsHooks_ = hooks;
        ++physicsHooksEpoch_;
    }
    if (Engine* e = Engine::Current()) e->OnComponentAdded(raw);
    return raw;
}

// Counts from zero, because the union alone cannot tell whether a bit of a removed component is
// still needed by another one.
void GameObject::RefreshPhysicsHooks() {
    std::uint8_t hooks = 0;
    for (const auto& c : components_) hooks = static_cast<std::uint8_t>(hooks | c->physicsHooks());
    if (hooks == physicsHooks_) return;
    physicsHooks_ = hooks;
    ++physicsHooksEpoch_;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // A root counts as having an active parent. Under an inactive parent the new activeSelf_ is
    // stored, but the effective flag stays false and no hook runs.
    const Transform* p = transform_->parent();
    RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    // Settle the flags of the whole subtree first, then run the hooks parent first: a component
    // waking up already sees its children active, as engines do.
    std::vector<Handle<GameObject>> changed;
    CollectActiveChanges(parentActive, changed);
    Engine* e = Engine::Current();
    for (const Handle<GameObject>& h : changed) {
        GameObject* g = h.get();
        if (!g) continue;  // destroyed by an earlier hook
        // The flag as it stands now: an earlier hook may have flipped this object again.
        const bool now = g->activeInHierarchy_;
        // Index loop: a hook may add components to this object.
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->destroying_) continue;
            if (now) {
                // During an awake batch a component that has not awoken yet is passed over here;
                // one that has is still woken.
                if (e && !(e->inAwakeBatch() && !c->awoken_)) e->WakeComponent(c);
            } else if (c->enableNotified_) {
                // Cleared before the hook, so that a nested deactivation from inside OnDisable
                // does not run it a second time.
                c->enableNotified_ = false;
                if (e) e->UpdateFrameHooks(c);
                c->OnDisable();
            }
            // The handle is tested first: if the hook destroyed the object, g must not be read.
            if (!h || g->activeInHierarchy_ != now) break;  // a hook changed it; that call did the rest
        }
    }
}

// Lists an object ahead of its descendants, and only if its effective flag flips. With a parent
// switched off, a child with activeSelf_ true is listed after it, while a child that was already
// off is not. The walk goes on below unchanged objects too.
void GameObject::CollectActiveChanges(bool parentActive, std::vector<Handle<GameObject>>& out) {
    const bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        out.emplace_back(this);
    }
    for (Transform* ch : transform_->children()) ch->gameObject()->CollectActiveChanges(activeInHierarchy_, out);
}

void GameObject::OnParentChanged(bool wasRoot) {
    Transform* p = transform_->parent();
    if (!scene_) return;
    if (p && p->gameObject()->scene_ != scene_) {
        // Joining a parent in another scene moves this object (and its subtree) there.
        Scene* target = p->gameObject()->scene_;
        // The whole subtree is gathered before anything moves; the index loop lets the list grow
        // while it is being read.
        std::vector<GameObject*> subtree{this};
        for (std::size_t i = 0; i < subtree.size(); ++i) {
            for (Transform* ch : subtree[i]->transform_->children()) subtree.push_back(ch->gameObject());
        }
        for (GameObject* g : subtree) {
            auto owned = g->scene_->Release(g);
            if (owned) {
                target->Adopt(std::move(owned));
                // Each moved object has a parent, so none may stay among the target's roots.
                target->RemoveRoot(g);
            }
        }
    } else if (p && wasRoot) {
        scene_->RemoveRoot(this);
    } else if (!p) {
        scene_->AddRoot(this);
    }
    // The new parent may differ in state from the old one: an active object put under an inactive
    // parent is disabled here. A move between two parents in one scene needs only this step.
    RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
}

// An object that is not a root gets the number of roots, for example 3 when there are three; one
// without a scene gets 0.
int GameObject::RootIndex() const {
    if (!scene_) return 0;
    const auto& roots = scene_->GetRootGameObjects();
    return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

void GameObject::SetRootIndex(int index) {
    if (scene_) scene_->AddRoot(this, index);
}

// With duplicate names the first match in scene order wins, and the DontDestroyOnLoad scene is
// searched last. Each call compares names object by object.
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

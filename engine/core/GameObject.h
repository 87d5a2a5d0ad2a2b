#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectCast.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

/// The layer of a scene object (0..31): reads and assigns as an int. Changes of the layers
/// that someone watches (the objects of physics bodies) are counted, so that the physics step
/// looks for new layers only after one.
class ObjectLayer {
public:
    constexpr ObjectLayer(int value = 0) : value_(value) {}
    ObjectLayer(const ObjectLayer& other) : value_(other.value_) {}
    ObjectLayer& operator=(int value) {
        if (value != value_) {
            value_ = value;
            if (watched_) ++changes_;
        }
        return *this;
    }
    ObjectLayer& operator=(const ObjectLayer& other) { return *this = other.value_; }
    operator int() const { return value_; }
    /// From now on a change of this layer counts.
    void Watch() { watched_ = true; }
    /// Changes whenever some watched layer changes.
    static std::uint64_t changeCount() { return changes_; }

private:
    int value_;
    bool watched_ = false;
    static inline std::uint64_t changes_ = 0;
};

/// A scene object: a name, a tag, a layer, an active flag, a Transform and components.
/// Its scene owns it; everyone else holds Handle<GameObject>.
class GameObject final : public Object {
public:
    ~GameObject() override;

    /// Creates an object owned by `scene` (the active scene when null) and returns it.
    static GameObject* Create(const std::string& name = "GameObject", Scene* scene = nullptr);

    std::string name;
    std::string tag = "Untagged";
    ObjectLayer layer = 0;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating or deactivating runs OnEnable/OnDisable down the hierarchy (Awake first when new).
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool destroying() const { return destroying_; }
    /// Whether some component of this object may have the physics hook `hook`
    /// (Component::kTriggerEnter2DHook...): the physics delivery skips objects that have none.
    bool MayHavePhysicsHook(int hook) const { return ((physicsHooks_ >> hook) & 1u) != 0; }
    std::uint8_t physicsHooks() const { return physicsHooks_; }
    /// Changes whenever some object's physicsHooks() changes: lets a holder of the hooks of a
    /// few objects keep them without asking the objects again.
    static std::uint64_t physicsHooksEpoch() { return physicsHooksEpoch_; }

    /// Adds a component of type T constructed from args; Awake/OnEnable run at once when the
    /// object is active (unless the engine is loading a batch, see Engine::AwakeBatch).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Adds an already constructed component (used by the type registry).
    Component* AddComponentInstance(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

    template <class T>
    T* GetComponent() const {
        const std::uint64_t m = detail::ComponentKindMask<T>();
        if (!MayHaveComponent<T>(m)) return nullptr;
        for (const auto& c : components_) {
            if (c->destroying()) continue;
            if (auto* t = ComponentCast<T>(c.get(), m)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        const std::uint64_t m = detail::ComponentKindMask<T>();
        if (!MayHaveComponent<T>(m)) return out;
        for (const auto& c : components_) {
            if (c->destroying()) continue;
            if (auto* t = ComponentCast<T>(c.get(), m)) out.push_back(t);
        }
        return out;
    }
    /// Calls f(T*) for each component that is a T (destroyed ones left out), in order, without
    /// building a list; f must not add or remove components of this object.
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        const std::uint64_t m = detail::ComponentKindMask<T>();
        if (!MayHaveComponent<T>(m)) return;
        for (const auto& c : components_) {
            if (c->destroying()) continue;
            if (auto* t = ComponentCast<T>(c.get(), m)) f(t);
        }
    }
    /// False when no component of this object is a T (destroyed or not); true when one may be.
    /// The answer is kept until a component is added or removed, so the UI's walks over the tree
    /// skip most objects with a bit test. `mask` is detail::ComponentKindMask<T>().
    template <class T>
    bool MayHaveComponent(std::uint64_t mask) const {
        if (!mask) return true;
        if (!(kindsKnown_ & mask)) {
            kindsKnown_ |= mask;
            for (const auto& c : components_) {
                if (ComponentCast<T>(c.get(), mask)) {
                    kinds_ |= mask;
                    break;
                }
            }
        }
        return (kinds_ & mask) != 0;
    }
    template <class T>
    bool MayHaveComponent() const {
        return MayHaveComponent<T>(detail::ComponentKindMask<T>());
    }
    /// This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_->children()) {
            if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent()) {
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// The first active object with this name in any loaded scene.
    static GameObject* Find(const std::string& name);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    /// Copies an object with its children and components (registered fields), references into
    /// the copied tree remapped to the copy. The copy lands under `parent` (root when null) in
    /// the parent's scene or the active scene.
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    static GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);

    // Internal: used by Transform and the engine.
    void OnParentChanged(bool wasRoot);
    int RootIndex() const;
    void SetRootIndex(int index);
    void RefreshActive(bool parentActive);
    /// Recounts the physics hooks of the components (one was found missing or went away).
    void RefreshPhysicsHooks();
    /// A component was added or removed: what MayHaveComponent kept is asked again.
    void ForgetComponentKinds() {
        kindsKnown_ = 0;
        kinds_ = 0;
    }

private:
    friend class Engine;
    friend class Scene;
    explicit GameObject(std::string name);

    Component* Attach(std::unique_ptr<Component> c);
    void CollectActiveChanges(bool parentActive, std::vector<Handle<GameObject>>& out);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_->children()) ch->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::size_t sceneSlot_ = 0;  // where the scene keeps it (Scene::Release finds it at once)
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    std::uint8_t physicsHooks_ = 0;  // union of the components' physicsHooks()
    // MayHaveComponent's answers: the kinds asked about, and those some component is.
    mutable std::uint64_t kindsKnown_ = 0;
    mutable std::uint64_t kinds_ = 0;
    static inline std::uint64_t physicsHooksEpoch_ = 1;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

/// Asks for an object or component to be destroyed at the end of the frame (after `delay`
/// seconds of game time when given). Handles to it test false from then on.
void Destroy(GameObject* go, float delay = 0.0f);
void Destroy(Component* c, float delay = 0.0f);
/// Destroys at once; only for tools and tests outside the frame loop.
void DestroyImmediate(GameObject* go);

}  // namespace engine

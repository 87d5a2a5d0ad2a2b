#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/ObjectCast.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class Joint2D;
struct Collision2D;

class Component;

namespace detail {
/// A new bit of the component-kind caches, or -1 once all 64 are given out (the types asked
/// about after that are cast every time).
int NewComponentKindBit();
/// The bit that caches "is a T" for components and "may have a T" for objects (-1: not cached).
template <class T>
int ComponentKindBit() {
    static const int bit = NewComponentKindBit();
    return bit;
}
/// ComponentKindBit as a mask (0: not cached); loops take it once.
template <class T>
std::uint64_t ComponentKindMask() {
    const int bit = ComponentKindBit<std::remove_const_t<T>>();
    return bit < 0 ? 0 : std::uint64_t{1} << bit;
}
}  // namespace detail

/// dynamic_cast<T*>(c) for a component, the answer kept in the component (its dynamic type never
/// changes), so asking again costs a bit test. `mask` is detail::ComponentKindMask<T>(). Like
/// the rest of a scene, for the main thread only.
template <class T, class C>
T* ComponentCast(C* c, std::uint64_t mask);
template <class T, class C>
T* ComponentCast(C* c) {
    return ComponentCast<T>(c, detail::ComponentKindMask<T>());
}

/// A behaviour attached to a scene object. The engine calls the virtual hooks at fixed moments:
///  Awake      once, when the object is first active (after its fields are set when loaded);
///  OnEnable   each time it becomes enabled and its object active in the hierarchy;
///  Start      once, before its first frame or physics-step hook;
///  FixedUpdate every physics step, Update every frame, LateUpdate after all Updates;
///  OnDisable  when it stops being enabled-and-active (also before destruction);
///  OnDestroy  once, when its destruction takes effect at the end of the frame.
/// The physics hooks are delivered after the physics step, never from inside it.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    bool CompareTag(const std::string& tag) const;

    bool enabled() const { return enabled_; }
    /// Enabling or disabling calls OnEnable/OnDisable when the object is active.
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    /// True once Awake has run (an object never active yet has not woken its components).
    bool awoken() const { return awoken_; }
    /// True once Destroy was asked for this component or its object.
    bool destroying() const { return destroying_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// The registered type name (for scene files and errors); empty for unregistered types.
    virtual std::string TypeName() const { return {}; }

    // Engine hooks (public so the engine's modules can deliver them; game code overrides them).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame hooks' empty defaults tell the engine that this component lacks the hook, so the
    // engine's loops stop visiting it for that hook.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The physics hooks' empty defaults likewise tell the physics delivery that this component
    // lacks the hook, so contacts stop being delivered to it (and to objects with no listener).
    virtual void OnTriggerEnter2D(Collider2D* other);
    virtual void OnTriggerExit2D(Collider2D* other);
    virtual void OnCollisionEnter2D(const Collision2D& collision);
    virtual void OnCollisionExit2D(const Collision2D& collision);
    virtual void OnJointBreak2D(Joint2D* joint);

    static constexpr int kTriggerEnter2DHook = 0, kTriggerExit2DHook = 1, kCollisionEnter2DHook = 2,
                         kCollisionExit2DHook = 3, kJointBreak2DHook = 4;
    static constexpr std::uint8_t kAllPhysicsHooks = 0x1f;
    /// The physics hooks (bit per hook) this component may have: all of them until a call of a
    /// default shows that one is missing.
    std::uint8_t physicsHooks() const { return static_cast<std::uint8_t>(kAllPhysicsHooks & ~missingPhysicsHooks_); }
    bool MayHavePhysicsHook(int hook) const { return ((missingPhysicsHooks_ >> hook) & 1u) == 0; }

protected:
    /// For engine components that never override a physics hook: the delivery skips them from
    /// the start.
    void DeclareNoPhysicsHooks() { missingPhysicsHooks_ = kAllPhysicsHooks; }

private:
    friend class GameObject;
    friend class Engine;
    template <class T, class C>
    friend T* ComponentCast(C* c, std::uint64_t mask);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable delivered and not yet balanced by OnDisable
    bool destroying_ = false;
    bool pendingStart_ = false;
    bool parkedStart_ = false;  // waiting for its Start while inactive, out of the engine's queue
    bool inWakeBatch_ = false;  // in the engine's list of components waiting for their AwakeBatch to close
    std::uint64_t startOrder_ = 0;  // when its Start was asked for: the order the Starts run in
    int runtimeIndex_ = -1;  // slot in the engine's dispatch list
    // Which kinds (detail::ComponentKindBit) this component was tested for, and which it is.
    mutable std::uint64_t kindsKnown_ = 0;
    mutable std::uint64_t kinds_ = 0;
    std::uint64_t hookOrder_ = 0;    // when it was added: the order the frame hooks run in
    std::uint8_t missingHooks_ = 0;  // frame hooks found to be the empty defaults (bit per hook)
    std::uint8_t listedHooks_ = 0;   // frame-hook lists of the engine that hold it (bit per hook)
    std::uint8_t missingPhysicsHooks_ = 0;  // physics hooks found to be the empty defaults

    void MarkHookMissing(int hook);
    void MarkPhysicsHookMissing(int hook);
};

template <class T, class C>
T* ComponentCast(C* c, std::uint64_t mask) {
    static_assert(std::is_base_of_v<Component, std::remove_const_t<C>>);
    if (!c) return nullptr;
    if (!mask) return ObjectCast<T>(c);
    if (c->kindsKnown_ & mask) {
        if (!(c->kinds_ & mask)) return nullptr;
        // A base class reached without a virtual base is a plain pointer adjustment.
        if constexpr (requires { static_cast<T*>(c); }) return static_cast<T*>(c);
    }
    T* t = ObjectCast<T>(c);
    c->kindsKnown_ |= mask;
    if (t) c->kinds_ |= mask;
    return t;
}

}  // namespace engine

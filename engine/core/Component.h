#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class Joint2D;
struct Collision2D;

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
    std::uint64_t hookOrder_ = 0;    // when it was added: the order the frame hooks run in
    std::uint8_t missingHooks_ = 0;  // frame hooks found to be the empty defaults (bit per hook)
    std::uint8_t listedHooks_ = 0;   // frame-hook lists of the engine that hold it (bit per hook)
    std::uint8_t missingPhysicsHooks_ = 0;  // physics hooks found to be the empty defaults

    void MarkHookMissing(int hook);
    void MarkPhysicsHookMissing(int hook);
};

}  // namespace engine

/*
 * Connects a component with its object and the engine. SetEnabled turns a changed flag into
 * OnEnable or OnDisable and keeps the engine's frame-hook lists in step. The default bodies of the
 * frame and physics hooks double as detectors: a call of one records that hook as missing, so that
 * its delivery can leave the component out.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

int detail::NewComponentKindBit() {
    static int next = 0;
    // Gives out 0 to 63, one for each bit of a 64-bit mask.
    return next < 64 ? next++ : -1;
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    // Static, so the returned reference stays valid without an object.
    static const std::string none;
    return gameObject_ ? gameObject_->name : none;
}

bool Component::CompareTag(const std::string& tag) const { return gameObject_ && gameObject_->tag == tag; }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is already stored, so WakeComponent finds it when it runs later.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) return;
    Engine* e = Engine::Current();
    if (!awoken_) return;  // still queued in a loading batch: waking it will honour the flag
    if (value) {
        if (!enableNotified_) {
            // Set before the calls: the lists take only notified components, and an OnEnable that
            // disables its component again gets its OnDisable.
            enableNotified_ = true;
            if (e) e->UpdateFrameHooks(this);
            OnEnable();
        }
        if (e) e->ScheduleStart(this);
    } else if (enableNotified_) {
        enableNotified_ = false;
        if (e) e->UpdateFrameHooks(this);
        OnDisable();
    }
}

// An override must not call this base version: that would mark the hook as missing and stop its
// own updates.
void Component::FixedUpdate() { MarkHookMissing(Engine::kFixedUpdateHook); }
void Component::Update() { MarkHookMissing(Engine::kUpdateHook); }
void Component::LateUpdate() { MarkHookMissing(Engine::kLateUpdateHook); }

void Component::OnTriggerEnter2D(Collider2D* /*other*/) { MarkPhysicsHookMissing(kTriggerEnter2DHook); }
void Component::OnTriggerExit2D(Collider2D* /*other*/) { MarkPhysicsHookMissing(kTriggerExit2DHook); }
void Component::OnCollisionEnter2D(const Collision2D& /*collision*/) { MarkPhysicsHookMissing(kCollisionEnter2DHook); }
void Component::OnCollisionExit2D(const Collision2D& /*collision*/) { MarkPhysicsHookMissing(kCollisionExit2DHook); }
void Component::OnJointBreak2D(Joint2D* /*joint*/) { MarkPhysicsHookMissing(kJointBreak2DHook); }

void Component::MarkPhysicsHookMissing(int hook) {
    const auto bit = static_cast<std::uint8_t>(1u << hook);
    // Saves the object's refresh when the hook is already known to be missing.
    if (missingPhysicsHooks_ & bit) return;
    missingPhysicsHooks_ = static_cast<std::uint8_t>(missingPhysicsHooks_ | bit);
    if (gameObject_) gameObject_->RefreshPhysicsHooks();
}

void Component::MarkHookMissing(int hook) {
    missingHooks_ = static_cast<std::uint8_t>(missingHooks_ | (1u << hook));
    if (Engine* e = Engine::Current()) e->UpdateFrameHooks(this);
}

}  // namespace engine

/*
 * Plays a controller's state machine on one object: parameter writes land in a map keyed by hashed
 * name, and Step advances the clock, writes track values and tests transitions against that map.
 * Setters, Play, Rebind and Step first pass through EnsureStarted, which resets values and state
 * when the controller pointer has changed; the const getters do not, so they see the map as it
 * last stood. Enter makes the state changes and runs the callbacks. The current state is kept by
 * name and looked up at each use.
 */
#include "engine/ui/Animator.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

using PT = AnimatorController::ParameterType;

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and builds, so ids may be kept in statics.
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast stops bytes from 0x80 up being sign-extended where char is signed, which would
        // change the id.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Only swaps the pointer; values and state are rebuilt at the next EnsureStarted. After a failed
// load the controller is null while the path is kept.
void Animator::SetControllerPath(const std::string& path) {
    controllerPath_ = path;
    if (path.empty()) {
        controller.reset();
        return;
    }
    std::string error;
    controller = AnimatorController::Load(path, error);
    if (!controller) Debug::LogError("Animator on \"" + (gameObject() ? name() : std::string("?")) + "\": " + error);
}

void Animator::EnsureStarted() {
    // With a controller set, an empty state_ counts as not started. Enter sets state_ before
    // onEnter runs, so a callback that sets a parameter returns here instead of restarting.
    if (bound_ == controller && (!state_.empty() || !controller)) return;
    bound_ = controller;
    values_.clear();
    names_.clear();
    // Cleared before Enter so that no onExit runs for a state of the new controller that shares
    // the old name.
    state_.clear();
    time_ = 0.0f;
    if (!controller) return;
    for (const auto& p : controller->parameters) {
        const int id = StringToHash(p.name);
        // Triggers start unset whatever default the controller gives.
        values_[id] = {p.type, p.type == PT::Trigger ? 0.0f : p.defaultValue};
        names_[id] = p.name;
    }
    const AnimatorController::State* first =
        controller->defaultState.empty() ? (controller->states.empty() ? nullptr : &controller->states.front())
                                         : controller->FindState(controller->defaultState);
    Enter(first);
}

// Lookup for the setters: null, and so no write, when the id is unknown or has another type.
// warned_ is not cleared on a restart, so an id is reported once per Animator, even after a
// controller change.
Animator::Value* Animator::Find(int id, PT type, const char* what) {
    EnsureStarted();
    auto it = values_.find(id);
    if (it != values_.end() && it->second.type == type) return &it->second;
    if (warned_.insert(id).second) {
        const std::string n = it != values_.end() ? "\"" + names_[id] + "\" is not a " + what : "with id " + std::to_string(id) + " does not exist";
        Debug::LogWarning("Animator on \"" + (gameObject() ? name() : std::string("?")) + "\": parameter " + n);
    }
    return nullptr;
}

const Animator::Value* Animator::Find(int id) const {
    auto it = values_.find(id);
    return it == values_.end() ? nullptr : &it->second;
}

void Animator::SetTrigger(int id) {
    if (Value* v = Find(id, PT::Trigger, "trigger")) v->value = 1.0f;
}
void Animator::ResetTrigger(int id) {
    if (Value* v = Find(id, PT::Trigger, "trigger")) v->value = 0.0f;
}
bool Animator::IsTriggerSet(int id) const {
    const Value* v = Find(id);
    return v && v->type == PT::Trigger && v->value != 0.0f;
}
void Animator::SetInteger(int id, int value) {
    if (Value* v = Find(id, PT::Int, "integer")) v->value = static_cast<float>(value);
}
// Converts without checking the type: a float parameter at 2.7 reads as 2 here.
int Animator::GetInteger(int id) const {
    const Value* v = Find(id);
    return v ? static_cast<int>(v->value) : 0;
}
void Animator::SetBool(int id, bool value) {
    if (Value* v = Find(id, PT::Bool, "bool")) v->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(int id) const {
    const Value* v = Find(id);
    return v && v->value != 0.0f;
}
void Animator::SetFloat(int id, float value) {
    if (Value* v = Find(id, PT::Float, "float")) v->value = value;
}
float Animator::GetFloat(int id) const {
    const Value* v = Find(id);
    return v ? v->value : 0.0f;
}

float Animator::normalizedTime() const {
    if (!controller) return 0.0f;
    const auto* s = controller->FindState(state_);
    if (!s) return 0.0f;
    const float len = s->EffectiveLength();
    if (len <= 0.0f) return 1.0f;
    // time_ is not wrapped, even for looping states: 0.75 s into a 0.5 s state gives 1.5.
    return time_ / len;
}

// onExit still sees the old state name, onEnter the new one. Tracks are applied at time 0 in
// between, so the new pose is in place before onEnter and the listeners run. A null state changes
// nothing.
void Animator::Enter(const AnimatorController::State* s) {
    if (!s) return;
    if (const auto* old = controller->FindState(state_); old && old->onExit) old->onExit(*this);
    state_ = s->name;
    time_ = 0.0f;
    ApplyTracks();
    if (s->onEnter) s->onEnter(*this);
    onStateEntered.Invoke(state_);
}

void Animator::Play(std::string_view stateName) {
    EnsureStarted();
    if (!controller) return;
    const auto* s = controller->FindState(stateName);
    if (!s) {
        Debug::LogWarning("Animator on \"" + name() + "\": no state \"" + std::string(stateName) + "\"");
        return;
    }
    Enter(s);
}

void Animator::Rebind() {
    bound_.reset();
    EnsureStarted();
}

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    using M = AnimatorController::ConditionMode;
    for (const auto& c : t.conditions) {
        const Value* v = Find(StringToHash(c.parameter));
        if (!v) return false;
        bool ok = false;
        switch (c.mode) {
            case M::If: ok = v->value != 0.0f; break;
            case M::IfNot: ok = v->value == 0.0f; break;
            case M::Greater: ok = v->value > c.threshold; break;
            case M::Less: ok = v->value < c.threshold; break;
            // Int parameters compare as integers, so a threshold of 2.5 acts as 2.
            case M::Equals: ok = v->type == PT::Int ? static_cast<int>(v->value) == static_cast<int>(c.threshold) : v->value == c.threshold; break;
            case M::NotEqual: ok = v->type == PT::Int ? static_cast<int>(v->value) != static_cast<int>(c.threshold) : v->value != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::ApplyTracks() {
    using P = AnimatorController::Property;
    const auto* s = controller ? controller->FindState(state_) : nullptr;
    if (!s || s->tracks.empty()) return;
    const float len = s->EffectiveLength();
    float t = time_;
    // Wraps only the local copy: 1.3 s into a 0.5 s loop samples at 0.3. A zero length is excluded
    // because fmod by zero gives NaN.
    if (s->loop && len > 0.0f) t = std::fmod(t, len);
    for (const auto& tr : s->tracks) {
        Transform* target = tr.path.empty() ? transform() : transform()->Find(tr.path);
        if (!target) continue;
        GameObject* go = target->gameObject();
        const float v = tr.Evaluate(t);
        Vector3 p = target->localPosition(), sc = target->localScale();
        switch (tr.property) {
            case P::LocalPositionX: target->SetLocalPosition({v, p.y, p.z}); break;
            case P::LocalPositionY: target->SetLocalPosition({p.x, v, p.z}); break;
            case P::LocalScale: target->SetLocalScale({v, v, sc.z}); break;
            case P::LocalScaleX: target->SetLocalScale({v, sc.y, sc.z}); break;
            case P::LocalScaleY: target->SetLocalScale({sc.x, v, sc.z}); break;
            case P::LocalRotationZ: target->SetLocalEulerAngles({0, 0, v}); break;
            case P::AnchoredPositionX:
            case P::AnchoredPositionY:
                if (auto* rt = go->GetComponent<RectTransform>()) {
                    Vector2 ap = rt->anchoredPosition();
                    (tr.property == P::AnchoredPositionX ? ap.x : ap.y) = v;
                    rt->SetAnchoredPosition(ap);
                }
                break;
            case P::GraphicAlpha:
                if (auto* g = go->GetComponent<Graphic>()) g->color.a = v;
                break;
            case P::CanvasGroupAlpha:
                if (auto* g = go->GetComponent<CanvasGroup>()) g->alpha = v;
                break;
            case P::ImageFillAmount:
                if (auto* i = go->GetComponent<Image>()) i->fillAmount = v;
                break;
            case P::Active:
                // An interpolated value becomes a flag at 0.5; SetActive is called only on a
                // change.
                if (go->activeSelf() != (v >= 0.5f)) go->SetActive(v >= 0.5f);
                break;
        }
    }
}

void Animator::Step(float dt) {
    EnsureStarted();
    if (!controller || state_.empty()) return;
    const auto* s = controller->FindState(state_);
    if (!s) return;
    time_ += dt * speed * s->speed;
    ApplyTracks();
    const float nt = normalizedTime();
    auto take = [&](const AnimatorController::Transition& t) {
        // The small margin absorbs rounding in the summed time: 0.9999995 passes for an exit time
        // of 1.
        if (t.hasExitTime && nt + 1e-6f < t.exitTime) return false;
        if (!ConditionsHold(t)) return false;
        // Triggers are cleared only once all conditions hold, and before Enter, so one set again
        // by a callback survives.
        for (const auto& c : t.conditions) {
            auto it = values_.find(StringToHash(c.parameter));
            if (it != values_.end() && it->second.type == PT::Trigger) it->second.value = 0.0f;  // used up
        }
        Enter(controller->FindState(t.to));
        return true;
    };
    // Returning after a taken transition matters: state_ has changed, and going on would test the
    // new state in the same step. Without the self check, a condition that stays true would
    // restart its state every step.
    for (const auto& t : controller->transitions) {
        if (t.from == "Any" && (t.to != state_ || t.canTransitionToSelf) && take(t)) return;
    }
    for (const auto& t : controller->transitions) {
        if (t.from == state_ && take(t)) return;
    }
}

void Animator::Update() { Step(Time::deltaTime); }

}  // namespace engine

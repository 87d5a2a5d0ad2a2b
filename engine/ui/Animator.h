#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// Plays an AnimatorController on its object: holds the parameter values, the current state and
/// its time. Each frame (game time, times `speed`) it advances the state, applies the state's
/// tracks, then takes the first transition whose conditions hold (transitions from "Any" first,
/// then those of the current state, each in the controller's order); a trigger is used up when a
/// transition that tests it is taken, and stays set until then or until ResetTrigger. At most one
/// transition is taken per frame.
class Animator : public Component {
public:
    std::string TypeName() const override { return "Animator"; }

    std::shared_ptr<AnimatorController> controller;
    float speed = 1.0f;
    /// Raised with the state's name each time a state is entered.
    UiEvent<const std::string&> onStateEntered;

    /// The id of a parameter name; the calls below accept either.
    static int StringToHash(std::string_view name);

    /// Uses the controller file at this resource path (an error is logged when it cannot be read).
    void SetControllerPath(const std::string& path);
    const std::string& controllerPath() const { return controllerPath_; }

    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    bool IsTriggerSet(int id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;

    /// The current state's name ("" before the first frame or without a controller).
    const std::string& currentState() const { return state_; }
    bool IsInState(std::string_view name) const { return state_ == name; }
    /// Time in the current state divided by its length (keeps growing past 1 unless looping).
    float normalizedTime() const;
    /// Jumps to a state now (its time at 0), without a transition.
    void Play(std::string_view stateName);
    /// Parameters back to their defaults and the default state entered again.
    void Rebind();
    /// Advances by `dt` seconds (what Update does with the frame's game time).
    void Step(float dt);

    void Update() override;

private:
    struct Value {
        AnimatorController::ParameterType type = AnimatorController::ParameterType::Float;
        float value = 0.0f;
    };
    Value* Find(int id, AnimatorController::ParameterType type, const char* what);
    const Value* Find(int id) const;
    void EnsureStarted();
    void Enter(const AnimatorController::State* s);
    void ApplyTracks();
    bool ConditionsHold(const AnimatorController::Transition& t) const;

    std::string controllerPath_;
    std::shared_ptr<AnimatorController> bound_;  // the controller the values belong to
    std::map<int, Value> values_;
    std::map<int, std::string> names_;
    std::set<int> warned_;
    std::string state_;
    float time_ = 0.0f;
};

}  // namespace engine

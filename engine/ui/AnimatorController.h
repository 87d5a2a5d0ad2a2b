#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Json.h"

namespace engine {

class Animator;

/// The shared description of an animation state machine: parameters, states and transitions.
/// A state may play property tracks (keyframed values, linearly interpolated, on the animator's
/// object or a child by path) and call back when entered or left. Transitions go from one state
/// (or from any state, `from` = "Any") to another when all their conditions hold and, with an
/// exit time, once the state has played that fraction of its length. Built in code or read from
/// a JSON file (see FromJson); shared by every Animator that uses it.
class AnimatorController {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
    /// What a track drives.
    enum class Property {
        LocalPositionX, LocalPositionY, LocalScale, LocalScaleX, LocalScaleY, LocalRotationZ,
        AnchoredPositionX, AnchoredPositionY, GraphicAlpha, CanvasGroupAlpha, ImageFillAmount, Active
    };

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Trigger;
        float defaultValue = 0.0f;  // ints and bools too (bools: nonzero is true)
    };
    struct Condition {
        std::string parameter;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0.0f;
    };
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
    };
    struct Track {
        std::string path;  ///< "" for the animator's own object, else a child path "a/b"
        Property property = Property::LocalScale;
        std::vector<Key> keys;  ///< by ascending time
        /// The value at `t` (held before the first and after the last key).
        float Evaluate(float t) const;
    };
    struct State {
        std::string name;
        /// Seconds of one play; 0 takes the last key of its tracks (0 without tracks: an exit time
        /// is reached at once).
        float length = 0.0f;
        bool loop = false;
        float speed = 1.0f;
        std::vector<Track> tracks;
        std::function<void(Animator&)> onEnter;
        std::function<void(Animator&)> onExit;
        float EffectiveLength() const;
    };
    struct Transition {
        std::string from;  ///< a state name, or "Any"
        std::string to;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;  ///< fraction of the state's length
        /// For "Any" transitions: may re-enter the state it is already in.
        bool canTransitionToSelf = false;
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    /// The state entered first; the first state when empty.
    std::string defaultState;

    // Building in code.
    AnimatorController& AddParameter(const std::string& name, ParameterType type, float defaultValue = 0.0f);
    State& AddState(const std::string& name, float length = 0.0f, bool loop = false);
    Transition& AddTransition(const std::string& from, const std::string& to);

    const State* FindState(std::string_view name) const;
    const Parameter* FindParameter(std::string_view name) const;

    /// Reads a controller:
    ///   {"parameters": [{"name": "Shoot", "type": "Trigger"}, {"name": "StarCount", "type": "Int", "default": 0}],
    ///    "defaultState": "Idle",
    ///    "states": [{"name": "Idle"},
    ///               {"name": "Shoot", "length": 0.25, "loop": false, "speed": 1,
    ///                "tracks": [{"path": "Cup", "property": "LocalScaleY", "keys": [[0, 1], [0.1, 0.8], [0.25, 1]]}]}],
    ///    "transitions": [{"from": "Idle", "to": "Shoot", "conditions": [{"parameter": "Shoot", "mode": "If"}]},
    ///                    {"from": "Shoot", "to": "Idle", "exitTime": 1.0},
    ///                    {"from": "Any", "to": "Idle", "conditions": [{"parameter": "StarCount", "mode": "Equals", "threshold": 0}]}]}
    /// Errors name the source, the part and the fault; nothing is returned then.
    static std::shared_ptr<AnimatorController> FromJson(const Json& j, const std::string& source, std::string& error);
    /// Reads a controller file from the packed resources (cached by path).
    static std::shared_ptr<AnimatorController> Load(const std::string& path, std::string& error);
    /// Checks that every transition and the default state name existing states and every
    /// condition an existing parameter of a fitting type; the first problem, or "".
    std::string Validate() const;
};

}  // namespace engine

/*
 * Builds, checks and samples animation state machines. Load parses a resource and hands the JSON
 * to FromJson, which reads parameters, states, the default state and transitions in that order and
 * ends with Validate, so a controller from a file reaches the caller only when its references
 * resolve. Controllers built with the Add methods are not validated unless the caller asks for it.
 * Faults travel as text: the helpers fill a message, and FromJson puts the source in front and
 * returns null. Load shares one object per path, so a change to it reaches every user of that
 * path.
 */
#include "engine/ui/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/storage/Resources.h"

namespace engine {

namespace {

// Turns the text of an enum value into the value by exact, case-sensitive match. On a miss `out`
// keeps what it had, and the callers report an error.
struct Names {
    template <class E>
    static bool Read(const std::vector<std::pair<const char*, E>>& table, const std::string& s, E& out) {
        for (const auto& [n, v] : table) {
            if (s == n) {
                out = v;
                return true;
            }
        }
        return false;
    }
};

using P = AnimatorController::Property;
// A new Property needs an entry here to be readable from JSON and a case in Animator::ApplyTracks
// to have an effect.
const std::vector<std::pair<const char*, P>> kProperties = {
    {"LocalPositionX", P::LocalPositionX}, {"LocalPositionY", P::LocalPositionY}, {"LocalScale", P::LocalScale},
    {"LocalScaleX", P::LocalScaleX}, {"LocalScaleY", P::LocalScaleY}, {"LocalRotationZ", P::LocalRotationZ},
    {"AnchoredPositionX", P::AnchoredPositionX}, {"AnchoredPositionY", P::AnchoredPositionY},
    {"GraphicAlpha", P::GraphicAlpha}, {"CanvasGroupAlpha", P::CanvasGroupAlpha},
    {"ImageFillAmount", P::ImageFillAmount}, {"Active", P::Active}};
using T = AnimatorController::ParameterType;
const std::vector<std::pair<const char*, T>> kTypes = {
    {"Float", T::Float}, {"Int", T::Int}, {"Bool", T::Bool}, {"Trigger", T::Trigger}};
using M = AnimatorController::ConditionMode;
const std::vector<std::pair<const char*, M>> kModes = {{"If", M::If}, {"IfNot", M::IfNot}, {"Greater", M::Greater},
                                                       {"Less", M::Less}, {"Equals", M::Equals}, {"NotEqual", M::NotEqual}};

// An absent key succeeds and leaves `out` alone, so callers preload it with the default.
bool Number(const Json& j, const char* key, float& out, std::string& err, const std::string& where) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) {
        err = where + ": \"" + key + "\" must be a number";
        return false;
    }
    out = j[key].get<float>();
    // When the value is not finite, the comma expression stores the message and yields false.
    return std::isfinite(out) || (err = where + ": \"" + key + "\" must be finite", false);
}

// A missing optional key succeeds with `out` unchanged; an empty string counts as present.
bool String(const Json& j, const char* key, std::string& out, std::string& err, const std::string& where, bool required) {
    if (!j.contains(key)) {
        if (required) err = where + ": missing \"" + key + "\"";
        return !required;
    }
    if (!j[key].is_string()) {
        err = where + ": \"" + key + "\" must be a string";
        return false;
    }
    out = j[key].get<std::string>();
    return true;
}

}  // namespace

// Relies on keys in ascending time. Two keys at the same time make a step: with (0, 0), (1, 0),
// (1, 5), (2, 5) the value is 0 at t = 1 and 5 just after.
float AnimatorController::Track::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            // With keys (0, 1) and (0.1, 0.8), t = 0.05 gives 1 + (-0.2) * 0.05 / 0.1 = 0.9. The
            // test keeps a zero span from dividing.
            return span > 0.0f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
        }
    }
    return keys.back().value;
}

// A length of 0 or below falls back to the latest key of the tracks: ends at 0.2 and 0.25 give
// 0.25. Only the last key of a track is read, which relies on time order.
float AnimatorController::State::EffectiveLength() const {
    if (length > 0.0f) return length;
    float last = 0.0f;
    for (const Track& t : tracks) {
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
    }
    return last;
}

AnimatorController& AnimatorController::AddParameter(const std::string& name, ParameterType type, float defaultValue) {
    parameters.push_back({name, type, defaultValue});
    return *this;
}

// The returned reference points into the vector, so finish with it before the next AddState, which
// may reallocate. Names are not checked for duplicates here.
AnimatorController::State& AnimatorController::AddState(const std::string& name, float length, bool loop) {
    State s;
    s.name = name;
    s.length = length;
    s.loop = loop;
    states.push_back(std::move(s));
    return states.back();
}

// The reference holds until the next AddTransition. The new transition does not pass Validate
// until it gets a condition or an exit time.
AnimatorController::Transition& AnimatorController::AddTransition(const std::string& from, const std::string& to) {
    Transition t;
    t.from = from;
    t.to = to;
    transitions.push_back(std::move(t));
    return transitions.back();
}

// The match is exact and the first one wins. The pointer can go stale when `states` grows.
const AnimatorController::State* AnimatorController::FindState(std::string_view name) const {
    for (const State& s : states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

const AnimatorController::Parameter* AnimatorController::FindParameter(std::string_view name) const {
    for (const Parameter& p : parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

std::string AnimatorController::Validate() const {
    if (states.empty()) return "no states";
    if (!defaultState.empty() && !FindState(defaultState)) return "default state \"" + defaultState + "\" does not exist";
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const Transition& t = transitions[i];
        const std::string where = "transition " + std::to_string(i + 1) + " (" + t.from + " -> " + t.to + ")";
        if (t.from != "Any" && !FindState(t.from)) return where + ": no state \"" + t.from + "\"";
        if (!FindState(t.to)) return where + ": no state \"" + t.to + "\"";
        // With neither, nothing would hold the transition back and it could be taken at the first
        // step.
        if (t.conditions.empty() && !t.hasExitTime) return where + ": needs a condition or an exit time";
        for (const Condition& c : t.conditions) {
            const Parameter* p = FindParameter(c.parameter);
            if (!p) return where + ": no parameter \"" + c.parameter + "\"";
            // Bool and Trigger go with If and IfNot, Int and Float with the comparisons. A Trigger
            // with Greater gives true against false and is refused.
            const bool flag = p->type == ParameterType::Bool || p->type == ParameterType::Trigger;
            const bool flagMode = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
            if (flag != flagMode) return where + ": condition mode does not fit parameter \"" + c.parameter + "\"";
            if (p->type == ParameterType::Float && (c.mode == ConditionMode::Equals || c.mode == ConditionMode::NotEqual))
                return where + ": a float parameter (\"" + c.parameter + "\") can only be compared with Greater or Less";
        }
    }
    return {};
}

// Fills a fresh controller and gives up at the first fault, so the caller gets either a complete
// controller or null with `error` set.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& src, std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    if (!j.is_object()) {
        error = src + ": expected an object with \"states\"";
        return nullptr;
    }
    // The nullptr converts to an empty shared_ptr, so a check can report and leave in one
    // statement.
    auto fail = [&](const std::string& msg) {
        error = src + ": " + msg;
        return nullptr;
    };
    std::string err;
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) return fail("\"parameters\" must be a list");
        int i = 0;
        for (const Json& p : j["parameters"]) {
            const std::string where = "parameter " + std::to_string(++i);
            if (!p.is_object()) return fail(where + ": expected an object");
            Parameter par;
            std::string type;
            if (!String(p, "name", par.name, err, where, true) || !String(p, "type", type, err, where, true) ||
                !Number(p, "default", par.defaultValue, err, where))
                return fail(err);
            if (!Names::Read(kTypes, type, par.type)) return fail(where + ": unknown type \"" + type + "\" (Float, Int, Bool, Trigger)");
            c->parameters.push_back(par);
        }
    }
    if (!j.contains("states") || !j["states"].is_array()) return fail("missing \"states\" list");
    int si = 0;
    for (const Json& s : j["states"]) {
        const std::string where = "state " + std::to_string(++si);
        if (!s.is_object()) return fail(where + ": expected an object");
        State st;
        if (!String(s, "name", st.name, err, where, true) || !Number(s, "length", st.length, err, where) ||
            !Number(s, "speed", st.speed, err, where))
            return fail(err);
        if (s.contains("loop")) {
            if (!s["loop"].is_boolean()) return fail(where + ": \"loop\" must be true or false");
            st.loop = s["loop"].get<bool>();
        }
        if (s.contains("tracks")) {
            if (!s["tracks"].is_array()) return fail(where + ": \"tracks\" must be a list");
            int ti = 0;
            for (const Json& t : s["tracks"]) {
                const std::string tw = where + " (" + st.name + "), track " + std::to_string(++ti);
                if (!t.is_object()) return fail(tw + ": expected an object");
                Track tr;
                std::string prop;
                if (!String(t, "path", tr.path, err, tw, false) || !String(t, "property", prop, err, tw, true)) return fail(err);
                if (!Names::Read(kProperties, prop, tr.property)) return fail(tw + ": unknown property \"" + prop + "\"");
                if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) return fail(tw + ": needs \"keys\": [[time, value], ...]");
                for (const Json& k : t["keys"]) {
                    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
                        return fail(tw + ": each key is [time, value]");
                    const Key key{k[0].get<float>(), k[1].get<float>()};
                    // Equal times pass and make a step; going back is refused because Evaluate and
                    // EffectiveLength rely on the order.
                    if (!tr.keys.empty() && key.time < tr.keys.back().time) return fail(tw + ": keys must be in time order");
                    tr.keys.push_back(key);
                }
                st.tracks.push_back(std::move(tr));
            }
        }
        // FindState returns the first match, so a second state of the same name would not be
        // found. Tested before the push, or the state would find itself.
        if (c->FindState(st.name)) return fail(where + ": a second state named \"" + st.name + "\"");
        c->states.push_back(std::move(st));
    }
    if (!String(j, "defaultState", c->defaultState, err, "controller", false)) return fail(err);
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) return fail("\"transitions\" must be a list");
        int ti = 0;
        for (const Json& t : j["transitions"]) {
            const std::string where = "transition " + std::to_string(++ti);
            if (!t.is_object()) return fail(where + ": expected an object");
            Transition tr;
            if (!String(t, "from", tr.from, err, where, true) || !String(t, "to", tr.to, err, where, true)) return fail(err);
            // The key's presence turns the exit time on; its value must then be a number.
            if (t.contains("exitTime")) {
                tr.hasExitTime = true;
                if (!Number(t, "exitTime", tr.exitTime, err, where)) return fail(err);
            }
            // Unlike the other fields, a value of the wrong type reads as false instead of
            // failing.
            if (t.contains("canTransitionToSelf")) tr.canTransitionToSelf = t["canTransitionToSelf"].is_boolean() && t["canTransitionToSelf"].get<bool>();
            if (t.contains("conditions")) {
                if (!t["conditions"].is_array()) return fail(where + ": \"conditions\" must be a list");
                for (const Json& cj : t["conditions"]) {
                    if (!cj.is_object()) return fail(where + ": each condition is an object");
                    Condition cond;
                    // Without a mode the condition is If, which suits Bool and Trigger; on an Int
                    // or Float, Validate refuses it.
                    std::string mode = "If";
                    if (!String(cj, "parameter", cond.parameter, err, where, true) || !String(cj, "mode", mode, err, where, false) ||
                        !Number(cj, "threshold", cond.threshold, err, where))
                        return fail(err);
                    if (!Names::Read(kModes, mode, cond.mode)) return fail(where + ": unknown mode \"" + mode + "\"");
                    tr.conditions.push_back(cond);
                }
            }
            c->transitions.push_back(std::move(tr));
        }
    }
    // Runs last because the default state and the transitions can only be checked once all states
    // and parameters are in.
    if (std::string why = c->Validate(); !why.empty()) return fail(why);
    error.clear();
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path, std::string& error) {
    // Holds a strong reference to each loaded controller until the program ends.
    static std::map<std::string, std::shared_ptr<AnimatorController>> cache;
    // A hit leaves `error` untouched. It also returns the same pointer, so an Animator given the
    // same path again does not restart.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const auto text = Resources::LoadText(path);
    if (!text) {
        error = path + ": no such animator controller in the resources";
        return nullptr;
    }
    JsonParseResult parsed = JsonParser::Parse(*text, path);
    if (!parsed.ok) {
        error = parsed.error;
        return nullptr;
    }
    auto c = FromJson(parsed.value, path, error);
    // Failures are not cached, so the next call reads the resource again.
    if (c) cache[path] = c;
    return c;
}

}  // namespace engine

#pragma once
// Helpers shared by the core tests: a component that records its hooks, and a log capture.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"

namespace coretest {

/// Every hook of every Recorder, as "label.Hook", in call order.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

/// The recorded events whose label is `label`, without the label.
inline std::vector<std::string> EventsOf(const std::string& label) {
    std::vector<std::string> out;
    for (const std::string& e : Events()) {
        if (e.compare(0, label.size() + 1, label + ".") == 0) out.push_back(e.substr(label.size() + 1));
    }
    return out;
}

class Recorder : public engine::Component {
public:
    explicit Recorder(std::string l = "R") : label(std::move(l)) {}
    std::string label;
    int updates = 0;
    int fixedUpdates = 0;

    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void FixedUpdate() override {
        ++fixedUpdates;
        Rec("FixedUpdate");
    }
    void Update() override {
        ++updates;
        Rec("Update");
    }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }

private:
    void Rec(const char* hook) { Events().push_back(label + "." + hook); }
};

/// Collects the error lines logged while it lives and keeps them off stderr.
class ErrorCapture {
public:
    ErrorCapture() {
        engine::Debug::SetEchoToStderr(false);
        id_ = engine::Debug::AddListener([this](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors.push_back(text);
        });
    }
    ~ErrorCapture() {
        engine::Debug::RemoveListener(id_);
        engine::Debug::SetEchoToStderr(true);
    }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    /// All errors joined, for substring checks.
    std::string all() const {
        std::string s;
        for (const std::string& e : errors) s += e + "\n";
        return s;
    }
    std::vector<std::string> errors;

private:
    int id_ = 0;
};

}  // namespace coretest

#pragma once
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class DataAsset;
class TypeRegistry;

/// A parameterless callback list as a scene file binds it (a button's click list, an event
/// listener's response): an ordered list of calls, each a target (component or data asset) and
/// a registered method name such as "PegfallManager.OnGameStart", plus listeners added at run
/// time. Invoke() runs the bound calls in order, then the run-time listeners in the order added.
class EventCallList {
public:
    /// One bound call.
    struct Call {
        Handle<Object> target;             ///< the component or data asset the method runs on
        std::shared_ptr<DataAsset> asset;  ///< keeps a data asset target alive
        std::string typeName;              ///< registered type that declares the method
        std::string method;                ///< method name
        std::optional<int> arg;            ///< the fixed argument of a method that takes an int
        std::function<void(Object&)> invoke;
    };

    /// Binds the registered method `typeName.method` on `target`. False, with an error logged, when
    /// the target is null, the type is not registered, has no such method, or the target is not of
    /// that type. Uses the global registry.
    bool AddCall(Object* target, const std::string& typeName, const std::string& method);
    /// Binds a registered method that takes one int, always called with `arg` (a button bound to
    /// its view's OnButtonEvent with the button's own id).
    bool AddCall(Object* target, const std::string& typeName, const std::string& method, int arg);
    /// Binds a method of a data asset (the asset stays alive as long as the call).
    bool AddCall(std::shared_ptr<DataAsset> asset, const std::string& typeName, const std::string& method);
    /// Internal (loaders and copying): appends an already resolved call.
    void AddResolvedCall(Call call) { calls_.push_back(std::move(call)); }
    void ClearCalls() { calls_.clear(); }
    const std::vector<Call>& calls() const { return calls_; }

    /// Adds a run-time listener; returns its id for RemoveListener. Listeners are never copied by
    /// Instantiate and never come from files.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    /// Calls every bound call whose target still lives, in order, then every listener. Calls and
    /// listeners added or removed while it runs take effect from the next Invoke.
    void Invoke() const;

private:
    std::vector<Call> calls_;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace engine

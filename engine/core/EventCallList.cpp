/*
 * Resolves method names to callables when a call is added, so running the list needs no lookup by
 * name. The AddCall overloads share one helper that fills a Call, and the list grows only if it
 * succeeds. Invoke works on copies and reaches targets through handles.
 */
#include "engine/core/EventCallList.h"

#include "engine/core/DataAsset.h"
#include "engine/core/Debug.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
bool Bind(EventCallList::Call& call, Object* target, const std::string& typeName, const std::string& method,
          std::optional<int> arg = std::nullopt) {
    const TypeRegistry& reg = TypeRegistry::Global();
    std::string error;
    // Tests whether `arg` is present, not its value, so an argument of 0 still binds the int form.
    const bool bound = arg ? reg.BindMethod(target, typeName, method, *arg, call.invoke, error)
                           : reg.BindMethod(target, typeName, method, call.invoke, error);
    if (!bound) {
        Debug::LogError("EventCallList: cannot bind " + typeName + "." + method + ": " + error);
        return false;
    }
    call.target = Handle<Object>(target);
    call.typeName = typeName;
    call.method = method;
    call.arg = arg;
    return true;
}
}  // namespace

bool EventCallList::AddCall(Object* target, const std::string& typeName, const std::string& method) {
    Call call;
    if (!Bind(call, target, typeName, method)) return false;
    calls_.push_back(std::move(call));
    return true;
}

bool EventCallList::AddCall(Object* target, const std::string& typeName, const std::string& method, int arg) {
    Call call;
    if (!Bind(call, target, typeName, method, arg)) return false;
    calls_.push_back(std::move(call));
    return true;
}

bool EventCallList::AddCall(std::shared_ptr<DataAsset> asset, const std::string& typeName, const std::string& method) {
    Call call;
    if (!Bind(call, asset.get(), typeName, method)) return false;
    // Moved only after Bind has used the raw pointer; on failure the parameter just drops its
    // share.
    call.asset = std::move(asset);
    calls_.push_back(std::move(call));
    return true;
}

int EventCallList::AddListener(std::function<void()> listener) {
    // Ids are not reused: after adding 1 and 2 and removing 1, the next is 3.
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void EventCallList::RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->first == id) {
            // The erase invalidates `it`, so the loop must end here.
            listeners_.erase(it);
            return;
        }
    }
}

void EventCallList::Invoke() const {
    // Copies: a call may change this list (or destroy its owner) while we run.
    const std::vector<Call> calls = calls_;
    const auto listeners = listeners_;
    for (const Call& c : calls) {
        // Looked up just before each call, since an earlier one may have destroyed this target.
        if (Object* t = c.target.get(); t && c.invoke) c.invoke(*t);
    }
    for (const auto& [id, fn] : listeners) {
        // AddListener accepts an empty function, and calling one would throw.
        if (fn) fn();
    }
}

}  // namespace engine

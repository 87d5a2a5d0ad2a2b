#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/IEngineSystem.h"
#include "engine/routine/Routine.h"

namespace engine {

class Engine;

/// Identifies a running routine; tests false once it has finished or been stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit operator bool() const;
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class Routines;
    explicit RoutineHandle(std::shared_ptr<bool> running) : running_(std::move(running)) {}
    std::shared_ptr<bool> running_;
};

/// Runs the routines of the current Engine. A routine belongs to a component: it ends when the
/// component is destroyed or its object is deactivated, and can be stopped any time.
class Routines {
public:
    /// Adds the runner to the engine (once per Engine).
    static void Install(Engine& engine);

    /// Starts `routine` on `owner`. It runs at once up to its first wait, as engines do.
    static RoutineHandle Start(Component* owner, Routine routine);
    static void Stop(const RoutineHandle& handle);
    static void StopAll(const Component* owner);
    /// How many routines are running (for tests and diagnostics).
    static int RunningCount();
};

}  // namespace engine

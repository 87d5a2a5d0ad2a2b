#pragma once
#include <cstdint>
#include <memory>

#include "engine/reactive/Observer.h"
#include "engine/reactive/detail/TimedNode.h"

namespace engine {

/// Drives the frame streams and the time-based operators. The engine calls OnFrame() once per
/// frame, after the components' frame hook, and OnFixedStep() once per physics step, after the
/// components' physics-step hook. Main thread only.
///
/// Clock: the reactive clock Now() is game time. Each OnFrame() advances it by Time::deltaTime
/// (scaled, so a time scale of 0 freezes every delay, throttle and timer while frames and
/// EveryUpdate go on). A value that arrives between two pumps (in a component's hook or a
/// physics callback) is stamped with the clock of the last pump plus how far Time::time has
/// moved since that pump, so a wait started in a frame counts from that frame's game time.
/// Due times are compared with a tolerance of 1e-6 s, so 50 steps of 0.02 s make one second.
///
/// OnFrame, in order: advance the clock; Reactive::Sweep(); deliver EveryUpdate; tick the
/// time-based stages (Delay, DelayFrame, Throttle, Timer) with the new clock. A subscription
/// made during a delivery of EveryUpdate starts with the next frame.
class ReactiveScheduler {
public:
    /// The frame pump; see the class comment for the order. A nested call is ignored (logged).
    static void OnFrame();
    /// The physics-step pump: delivers EveryFixedUpdate.
    static void OnFixedStep();

    /// The reactive clock in game seconds (see the class comment).
    static double Now();
    /// Frame pumps run so far.
    static int64_t FrameIndex();
    /// The frame a value arriving now belongs to: the running pump's index inside OnFrame, the
    /// next pump's index between pumps. DelayFrame counts from it.
    static int64_t CurrentFrame();
    /// Physics-step pumps run so far.
    static int64_t FixedStepIndex();
    /// True while OnFrame runs.
    static bool InFramePump();

    /// Forgets every frame and physics-step listener and timed stage and zeroes the clock
    /// (a fresh engine, test isolation). Subscriptions still held simply never hear again.
    static void Reset();

    // Registration for the stream sources of this library. Ids are never reused; removing an
    // unknown id does nothing.
    static uint64_t AddFrameObserver(std::shared_ptr<Observer<int64_t>> observer);
    static void RemoveFrameObserver(uint64_t id);
    static uint64_t AddFixedObserver(std::shared_ptr<Observer<int64_t>> observer);
    static void RemoveFixedObserver(uint64_t id);
    static uint64_t AddTimedNode(std::shared_ptr<detail::TimedNode> node);
    static void RemoveTimedNode(uint64_t id);
    /// Listeners registered now (for diagnostics and tests).
    static size_t FrameObserverCount();
    static size_t FixedObserverCount();
    static size_t TimedNodeCount();

    /// Tolerance of due-time comparisons, seconds.
    static constexpr double kTimeEpsilon = 1e-6;
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IEngineSystem.h"
#include "engine/core/SceneManager.h"

namespace engine {

class Component;
class GameObject;
class Scene;

/// Owns the frame loop, the loaded scenes and the dispatch of component hooks. One Engine is
/// current at a time (tests make a fresh one per case). Each frame:
///  1. systems poll input;  2. fixed physics steps while the scaled accumulator allows
///  (components' FixedUpdate, then systems' OnFixedStep: the physics step and its callbacks);
///  3. components' Update, systems' OnUpdate (routines, streams, tweens), LateUpdate;
///  4. render (when wanted) and end of frame;  5. destroys and scene loads take effect.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    /// Registers a system (not owned). Lower order runs first.
    void AddSystem(IEngineSystem* system, int order);
    void RemoveSystem(IEngineSystem* system);
    /// Keeps a system alive as long as the engine.
    void AdoptSystem(std::unique_ptr<IEngineSystem> system, int order);
    /// The systems registered now.
    std::size_t systemCount() const { return systems_.size(); }

    /// Runs one frame that lasted `realDeltaSeconds` of real time.
    void Frame(float realDeltaSeconds);
    /// Runs `count` frames of fixed length (the headless driver).
    void RunFrames(int count, float frameSeconds = 1.0f / 60.0f);
    /// Runs fixed-length frames until `seconds` of game time have passed or `until` is true.
    void RunFor(float gameSeconds, float frameSeconds = 1.0f / 60.0f);
    void RunUntil(const std::function<bool()>& until, int maxFrames, float frameSeconds = 1.0f / 60.0f);

    /// Whether OnRender runs this frame (off by default when headless).
    void SetRenderEnabled(bool on) { renderEnabled_ = on; }
    bool renderEnabled() const { return renderEnabled_; }

    /// While a batch is open, components added to objects wait for Awake/OnEnable until the batch
    /// closes (a scene or template is being built and its fields set).
    class AwakeBatch {
    public:
        AwakeBatch();
        ~AwakeBatch();
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;
    };
    bool inAwakeBatch() const { return batchDepth_ > 0; }
    /// Drops the components queued by the innermost open batch without waking them (a failed load).
    void DiscardBatch();

    // Internal: used by GameObject, Component, SceneManager.
    void OnComponentAdded(Component* c);
    void WakeComponent(Component* c);
    void ScheduleStart(Component* c);
    void RequestDestroy(GameObject* go, float delay);
    void RequestDestroy(Component* c, float delay);
    void DestroyNow(GameObject* go);
    void NotifyApplicationPause(bool paused);
    /// The frame hooks, each with its list of the components that run it.
    static constexpr int kFixedUpdateHook = 0, kUpdateHook = 1, kLateUpdateHook = 2, kFrameHookCount = 3;
    /// Puts `c` into, or takes it out of, the list of each frame hook it runs now (started,
    /// enabled on an active object, not being destroyed, the hook not found empty).
    void UpdateFrameHooks(Component* c);
    /// How many components a frame hook's list holds (for tests of the loops).
    std::size_t FrameHookListSize(int hook) const;

    struct SceneState;
    SceneState& scenes() { return *scenes_; }
    void ProcessSceneRequests();
    void UnloadSceneNow(Scene* scene);

private:
    struct SystemEntry {
        IEngineSystem* system;
        int order;
    };
    struct PendingDestroy {
        GameObject* go = nullptr;
        Component* comp = nullptr;
        std::shared_ptr<struct LifeToken> life;
        double at = 0.0;
    };
    template <class F>
    void ForSystems(F&& f);
    // The components that run one frame hook, in the order they were added. A component that
    // leaves during a loop leaves a hole (null) that is closed once no loop runs over the list.
    struct FrameHookList {
        struct Entry {
            std::uint64_t order;
            Component* component;
        };
        std::vector<Entry> entries;
        std::vector<std::size_t*> cursors;  // the position of each loop running over the list
        bool holes = false;
    };
    template <class F>
    void ForFrameHook(int hook, F&& f);
    void RunPendingStarts();
    void ProcessDestroys();
    void DestroyComponentNow(Component* c);
    /// Takes a dying component out of the start queue and the open awake batches.
    void ForgetQueued(Component* c);
    void CompactComponents();

    std::vector<SystemEntry> systems_;
    std::vector<std::unique_ptr<IEngineSystem>> ownedSystems_;
    std::vector<Component*> components_;
    // The components waiting for their Start, in the order it was asked for. One whose object
    // is inactive leaves the queue (parked) until it is enabled again, and then takes up its
    // old place: a board of inactive spares costs a frame nothing.
    struct PendingStart {
        std::uint64_t order;
        Component* component;
    };
    void RequeueStart(Component* c);
    std::vector<PendingStart> pendingStarts_;
    std::uint64_t nextStartOrder_ = 1;
    std::size_t* startCursor_ = nullptr;  // the position of a running RunPendingStarts
    // Components made while an AwakeBatch is open, oldest first, and where the part of each open
    // batch begins: a closing inner batch leaves its part to the enclosing one as it lies.
    std::vector<Component*> batched_;
    std::vector<std::size_t> batchStarts_;
    std::vector<PendingDestroy> destroys_;
    FrameHookList frameHooks_[kFrameHookCount];
    std::uint64_t nextHookOrder_ = 1;
    std::unique_ptr<SceneState> scenes_;
    double accumulator_ = 0.0;
    int batchDepth_ = 0;
    int pauseListener_ = 0;
    bool renderEnabled_ = false;
    std::size_t componentHoles_ = 0;  // destroyed components' empty slots in components_
};

}  // namespace engine

/*
 * Runs the object lifecycle, the frame loop and the scenes. A new component is recorded, woken at
 * once or when its AwakeBatch closes, queued for Start, and after Start entered in the frame-hook
 * lists that Frame walks. Destroy and scene requests wait for the end of Frame, after its hook
 * loops. Hooks may add or destroy components during a walk, so removed entries can stay as null
 * holes, and cursors move along with insertions. SceneManager keeps no state itself and works on
 * the scenes of the current engine.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// The engine constructed last, not owned; its destructor resets it.
Engine* g_current = nullptr;
}

// The scenes of one engine. `loaded` owns its scenes and `active` is a plain pointer, so it has to
// be changed when its scene is unloaded. `dontDestroy` is kept apart, out of reach of the code
// that walks `loaded`.
struct Engine::SceneState {
    std::vector<std::unique_ptr<Scene>> loaded;
    Scene* active = nullptr;
    std::unique_ptr<Scene> dontDestroy;
    std::vector<std::string> buildList;
    std::map<std::string, std::string> aliases;
    SceneContentLoader loader;
    struct Request {
        std::string name;
        LoadSceneMode mode;
        bool unload;
    };
    std::vector<Request> requests;
    int failedLoads = 0;
    int nextListener = 1;
    std::map<int, std::function<void(Scene&, LoadSceneMode)>> listeners;
};

Engine::Engine() : scenes_(std::make_unique<SceneState>()) {
    g_current = this;
    Time::Reset();
    Application::ClearQuit();
    pauseListener_ = Application::AddPauseListener([this](bool p) { NotifyApplicationPause(p); });
}

Engine::~Engine() {
    Application::RemovePauseListener(pauseListener_);
    // Tear the scenes down with their hooks so components release what they hold.
    while (!scenes_->loaded.empty()) UnloadSceneNow(scenes_->loaded.back().get());
    if (scenes_->dontDestroy) {
        // Walks a copy, because DestroyNow takes objects out of the scene.
        for (GameObject* g : std::vector<GameObject*>(scenes_->dontDestroy->GetRootGameObjects())) DestroyNow(g);
    }
    // Cleared last, so hooks run by the teardown still find the engine, and only if no newer
    // engine has taken the place.
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

void Engine::AddSystem(IEngineSystem* system, int order) {
    systems_.push_back({system, order});
    // The stable sort keeps systems of equal order in the sequence they were added.
    std::stable_sort(systems_.begin(), systems_.end(), [](const SystemEntry& a, const SystemEntry& b) { return a.order < b.order; });
}

void Engine::RemoveSystem(IEngineSystem* system) {
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [&](const SystemEntry& e) { return e.system == system; }),
                   systems_.end());
}

void Engine::AdoptSystem(std::unique_ptr<IEngineSystem> system, int order) {
    AddSystem(system.get(), order);
    // systems_ holds only the plain pointer for dispatch; ownership sits here. RemoveSystem ends
    // the calls to an adopted system but does not free it.
    ownedSystems_.push_back(std::move(system));
}

template <class F>
void Engine::ForSystems(F&& f) {
    // Index loop, no copy: this runs several times a frame. A system added meanwhile joins at
    // its place in the order from the next call on.
    for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].system);
}

template <class F>
void Engine::ForFrameHook(int hook, F&& f) {
    // Only the components that run this hook are in its list. Index loop with a cursor that
    // insertions before it move along: a component enabled during the loop runs this loop if it
    // comes later in the order, as one disabled during the loop is skipped. Components added
    // during the loop join after their Start.
    FrameHookList& list = frameHooks_[hook];
    std::size_t i = 0;
    // Registers the position so that UpdateFrameHooks can shift it. It is a stack because a hook
    // may start another walk of the same list.
    list.cursors.push_back(&i);
    struct Done {
        FrameHookList& list;
        ~Done() {
            list.cursors.pop_back();
            // Holes are closed by the outermost walk alone: erasing entries earlier would shift
            // the list under the cursors still in use.
            if (!list.cursors.empty() || !list.holes) return;
            list.holes = false;
            std::erase_if(list.entries, [](const FrameHookList::Entry& e) { return e.component == nullptr; });
        }
    } done{list};
    for (; i < list.entries.size(); ++i) {
        Component* c = list.entries[i].component;
        // Checked again for each entry, since an earlier hook of this walk may have changed the
        // component's state.
        if (c && c->started_ && !c->destroying_ && c->isActiveAndEnabled()) f(*c);
    }
}

// Brings the component's place in each frame-hook list in line with its flags. Callers change
// started_, enableNotified_, destroying_ or missingHooks_ first and then call this; without the
// call the lists would keep the old answer.
void Engine::UpdateFrameHooks(Component* c) {
    const bool runs = c->started_ && c->enableNotified_ && !c->destroying_ && c->hookOrder_ != 0;
    for (int hook = 0; hook < kFrameHookCount; ++hook) {
        const auto bit = static_cast<std::uint8_t>(1u << hook);
        const bool want = runs && !(c->missingHooks_ & bit);
        // listedHooks_ tells where the component is now, so a repeated call costs no search.
        if (want == ((c->listedHooks_ & bit) != 0)) continue;
        FrameHookList& list = frameHooks_[hook];
        // Entries are sorted by hookOrder_, which gives the hooks their running order and allows
        // the binary search.
        auto it = std::lower_bound(list.entries.begin(), list.entries.end(), c->hookOrder_,
                                   [](const FrameHookList::Entry& e, std::uint64_t order) { return e.order < order; });
        const bool found = it != list.entries.end() && it->order == c->hookOrder_;
        if (want) {
            if (found) {
                it->component = c;  // back into the hole it left
            } else {
                const std::size_t at = static_cast<std::size_t>(it - list.entries.begin());
                list.entries.insert(it, {c->hookOrder_, c});
                for (std::size_t* cursor : list.cursors) {
                    // With the cursor on 3, an insertion at 1 moves the running entry to 4, and
                    // the cursor follows; otherwise the next step would visit that entry twice.
                    if (at <= *cursor) ++*cursor;
                }
            }
            c->listedHooks_ = static_cast<std::uint8_t>(c->listedHooks_ | bit);
        } else {
            if (found && list.cursors.empty()) {
                list.entries.erase(it);
            } else if (found) {
                // A walk is under way, so the entry is only emptied and its number stays to keep
                // the search working.
                it->component = nullptr;
                list.holes = true;
            }
            c->listedHooks_ = static_cast<std::uint8_t>(c->listedHooks_ & ~bit);
        }
    }
}

std::size_t Engine::FrameHookListSize(int hook) const {
    std::size_t n = 0;
    for (const auto& e : frameHooks_[hook].entries) n += e.component != nullptr;
    return n;
}

// ---- lifecycle ----

void Engine::OnComponentAdded(Component* c) {
    // Increasing numbers make the frame hooks run in the order the components were added.
    // UpdateFrameHooks treats 0 as not added yet.
    c->hookOrder_ = nextHookOrder_++;
    // Remembers the slot, so destruction can empty it without a search.
    c->runtimeIndex_ = static_cast<int>(components_.size());
    components_.push_back(c);
    if (batchDepth_ > 0) {
        batched_.push_back(c);
        c->inWakeBatch_ = true;
    } else {
        WakeComponent(c);
    }
}

// Runs Awake once, then OnEnable if the component is enabled, then queues Start. On an inactive
// object it does nothing and leaves the flags alone, so a later call can still do the work.
void Engine::WakeComponent(Component* c) {
    GameObject* go = c->gameObject();
    if (!go || !go->activeInHierarchy() || c->destroying_) return;
    // Awake and OnEnable may free the component. The token is held separately, so `alive` can be
    // read afterwards without touching `c`.
    const std::shared_ptr<LifeToken> life = c->lifeToken();
    if (!c->awoken_) {
        // Set before the call, so a nested wake does not run Awake again.
        c->awoken_ = true;
        c->Awake();
        // `alive` must be tested first, since the other tests read the component and its object.
        if (!life->alive || c->destroying_ || !go->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enableNotified_) {
        c->enableNotified_ = true;
        // Before its Start this adds nothing to the lists, as started_ is still false; a component
        // that has started returns to them here.
        UpdateFrameHooks(c);
        c->OnEnable();
    }
    if (life->alive && c->enabled_) ScheduleStart(c);
}

// A component is either started, queued, parked or not asked for yet. The first two need nothing,
// a parked one goes back into the queue, and a new one gets the next order number.
void Engine::ScheduleStart(Component* c) {
    if (c->started_) return;
    if (c->pendingStart_ && !c->parkedStart_) return;
    if (c->pendingStart_) {
        // Back from the park, to the place its first request gave it.
        c->parkedStart_ = false;
        RequeueStart(c);
        return;
    }
    c->pendingStart_ = true;
    // Kept while parked, so a component that was disabled does not lose its turn to later ones.
    c->startOrder_ = nextStartOrder_++;
    pendingStarts_.push_back({c->startOrder_, c});
}

void Engine::RequeueStart(Component* c) {
    auto it = std::lower_bound(pendingStarts_.begin(), pendingStarts_.end(), c->startOrder_,
                               [](const PendingStart& p, std::uint64_t order) { return p.order < order; });
    const std::size_t at = static_cast<std::size_t>(it - pendingStarts_.begin());
    // An emptied entry with the same number may remain until the pass ends. The new one is
    // inserted before it, so ForgetQueued, which looks at the first match, finds the live entry.
    pendingStarts_.insert(it, {c->startOrder_, c});
    // Before the running pass's position: it was passed over in this pass, so it starts in the next.
    if (startCursor_ && at <= *startCursor_) ++*startCursor_;
}

// Walks the queue by index, as Start may append to it, and leaves emptied entries in place until
// the end of the pass.
void Engine::RunPendingStarts() {
    // A set startCursor_ means a pass is already running; a nested call leaves the queue to it.
    if (pendingStarts_.empty() || startCursor_) return;
    // Start may create more components; they start in this same pass.
    std::size_t i = 0;
    // Points to a local variable, so it has to be reset before the function returns.
    startCursor_ = &i;
    for (; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i].component;
        if (!c) continue;
        if (c->destroying_ || c->started_) {
            c->pendingStart_ = false;
            pendingStarts_[i].component = nullptr;
            continue;
        }
        // Emptied before Start runs, because Start can make the queue grow and move its entries.
        pendingStarts_[i].component = nullptr;
        if (!c->isActiveAndEnabled()) {
            // pendingStart_ stays true here: together the two flags mean "asked for, but not in
            // the queue".
            c->parkedStart_ = true;  // waits until enabled again (ScheduleStart)
            continue;
        }
        c->pendingStart_ = false;
        // Must be set before UpdateFrameHooks, which lists only started components.
        c->started_ = true;
        UpdateFrameHooks(c);
        c->Start();
    }
    startCursor_ = nullptr;
    std::erase_if(pendingStarts_, [](const PendingStart& p) { return p.component == nullptr; });
}

Engine::AwakeBatch::AwakeBatch() {
    if (Engine* e = Engine::Current()) {
        ++e->batchDepth_;
        // Marks where this batch begins, so DiscardBatch can drop its components without those of
        // an enclosing batch.
        e->batchStarts_.push_back(e->batched_.size());
    }
}

Engine::AwakeBatch::~AwakeBatch() {
    Engine* e = Engine::Current();
    if (!e || e->batchDepth_ == 0) return;
    e->batchStarts_.pop_back();
    --e->batchDepth_;
    if (e->batchDepth_ > 0) return;  // the enclosing batch wakes them with its own
    std::vector<Component*> list;
    // Takes the list out first: the depth is 0 now, so a component made by an Awake is woken
    // directly and does not disturb this walk.
    list.swap(e->batched_);
    std::vector<std::shared_ptr<LifeToken>> lives;
    lives.reserve(list.size());
    // The tokens are collected before the first wake, since an Awake may free components further
    // down the list, and these could no longer be asked.
    for (Component* c : list) {
        if (c) c->inWakeBatch_ = false;
        lives.push_back(c ? c->lifeToken() : nullptr);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The entry is null when ForgetQueued removed the component, and then its token is null
        // too.
        if (list[i] && lives[i]->alive) e->WakeComponent(list[i]);
    }
}

// Drops the components added since the innermost batch began, so they are not woken. They still
// exist and stay in components_; the caller has to destroy them.
void Engine::DiscardBatch() {
    if (batchDepth_ == 0) return;
    const std::size_t start = batchStarts_.back();
    for (std::size_t i = start; i < batched_.size(); ++i) {
        if (batched_[i]) batched_[i]->inWakeBatch_ = false;
    }
    batched_.resize(start);
}

// ---- destruction ----

void Engine::RequestDestroy(GameObject* go, float delay) {
    if (go->destroying_) return;
    // A delayed request does not mark the object, so an immediate one can still overtake it; the
    // life token then makes the delayed one do nothing.
    if (delay <= 0.0f) go->destroying_ = true;
    // A delay of 2 asked for at time 10 is due at 12; a negative delay counts as 0.
    destroys_.push_back({go, nullptr, go->lifeToken(), Time::time + std::max(0.0f, delay)});
}

void Engine::RequestDestroy(Component* c, float delay) {
    if (c->destroying_) return;
    // DestroyNow and the scene moves go through each object's Transform, so an object must not
    // lose it.
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogError("Destroying a Transform is not allowed; destroy its GameObject instead (" + c->name() + ")");
        return;
    }
    if (delay <= 0.0f) {
        c->destroying_ = true;
        // Stops the frame hooks right away, while OnDisable and OnDestroy wait for the end of the
        // frame.
        UpdateFrameHooks(c);
    }
    destroys_.push_back({nullptr, c, c->lifeToken(), Time::time + std::max(0.0f, delay)});
}

// Ends one component while its object lives on: out of the frame lists, OnDisable, OnDestroy, out
// of the engine's other lists, and then freed.
void Engine::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    c->destroying_ = true;
    UpdateFrameHooks(c);
    if (c->enableNotified_) {
        // Cleared before the call, so an OnDisable that calls SetEnabled(false) is not notified
        // twice.
        c->enableNotified_ = false;
        c->OnDisable();
    }
    // A component that was not woken gets no OnDestroy.
    if (c->awoken_) c->OnDestroy();
    if (c->runtimeIndex_ >= 0 && c->runtimeIndex_ < static_cast<int>(components_.size()) &&
        components_[static_cast<std::size_t>(c->runtimeIndex_)] == c) {
        // Emptied, not erased: the other components' runtimeIndex_ stays right, and a walk over
        // the list is not shifted.
        components_[static_cast<std::size_t>(c->runtimeIndex_)] = nullptr;
        ++componentHoles_;
    }
    ForgetQueued(c);
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Taken out of the list before the object's caches are renewed, so they no longer
            // include it.
            std::unique_ptr<Component> dead = std::move(*it);
            list.erase(it);
            go->ForgetComponentKinds();
            go->RefreshPhysicsHooks();
            break;  // `dead` frees the component here, marking its handles dead
        }
    }
}

void Engine::ForgetQueued(Component* c) {
    // Only a component waiting for its Start is in that queue, and only one made while a batch
    // was open and not yet woken is in the batch list (its flags say so): a whole scene torn down,
    // even while another is being built, does not walk the lists once per component.
    if (c->pendingStart_ && !c->parkedStart_) {
        auto it = std::lower_bound(pendingStarts_.begin(), pendingStarts_.end(), c->startOrder_,
                                   [](const PendingStart& p, std::uint64_t order) { return p.order < order; });
        // Only emptied, since a Start pass may be walking the queue.
        if (it != pendingStarts_.end() && it->component == c) it->component = nullptr;
    }
    if (c->inWakeBatch_) {
        // Replaced by null to keep the length, because batchStarts_ holds positions in this list.
        std::replace(batched_.begin(), batched_.end(), c, static_cast<Component*>(nullptr));
        c->inWakeBatch_ = false;
    }
}

// Destroys a whole subtree in stages, each finished for every object before the next begins: mark,
// OnDisable, OnDestroy, tell the systems, clear the engine's lists, free. Hooks of one object can
// therefore still reach the others in the tree.
void Engine::DestroyNow(GameObject* root) {
    if (!root || !root->IsAlive()) return;
    // The list grows while it is walked, so parents come before their children.
    std::vector<GameObject*> subtree{root};
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        for (Transform* ch : subtree[i]->transform()->children()) subtree.push_back(ch->gameObject());
    }
    for (GameObject* g : subtree) g->destroying_ = true;
    // Disable everything first, then destroy: OnDestroy sees a quiet tree.
    for (GameObject* g : subtree) {
        // Index loop with the size read each time, since a hook may add a component to this
        // object.
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->destroying_ = true;
            UpdateFrameHooks(c);
            if (c->enableNotified_) {
                c->enableNotified_ = false;
                c->OnDisable();
            }
        }
    }
    for (GameObject* g : subtree) {
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->awoken_) {
                // Cleared before the call, so OnDestroy is not delivered a second time.
                c->awoken_ = false;
                c->OnDestroy();
            }
        }
    }
    // Systems are told while the objects still exist, so they can look up what they hold for them.
    for (GameObject* g : subtree) ForSystems([&](IEngineSystem& s) { s.OnObjectDestroyed(g); });
    for (GameObject* g : subtree) {
        for (auto& c : g->components_) {
            Component* raw = c.get();
            if (raw->runtimeIndex_ >= 0 && raw->runtimeIndex_ < static_cast<int>(components_.size()) &&
                components_[static_cast<std::size_t>(raw->runtimeIndex_)] == raw) {
                components_[static_cast<std::size_t>(raw->runtimeIndex_)] = nullptr;
                ++componentHoles_;
            }
            // Has to happen before the objects are freed, or the queues would keep dangling
            // pointers.
            ForgetQueued(raw);
        }
    }
    // Unhook the root from a surviving parent, then free the whole subtree.
    if (Transform* p = root->transform()->parent()) {
        root->transform()->DetachFromParent();
        (void)p;
    }
    // Collects ownership first, so nothing is freed while the loop still reads the subtree's
    // pointers.
    std::vector<std::unique_ptr<GameObject>> owned;
    for (GameObject* g : subtree) {
        if (g->scene_) {
            if (auto o = g->scene_->Release(g)) owned.push_back(std::move(o));
        }
    }
    owned.clear();
}

void Engine::ProcessDestroys() {
    if (destroys_.empty()) return;
    // Destroys requested by OnDestroy hooks are handled in the same pass.
    for (std::size_t i = 0; i < destroys_.size(); ++i) {
        // A copy, because hooks may add requests and move the vector's storage.
        PendingDestroy d = destroys_[i];
        // Not due yet: the entry keeps its token and stays for a later frame.
        if (d.at > Time::time + 1e-9) continue;
        // An empty token marks the entry as handled for the clean-up below; `d` still holds its
        // own.
        destroys_[i].life.reset();
        // The target may be gone already, for example as a child of an object destroyed earlier in
        // this pass.
        if (!d.life || !d.life->alive) continue;
        if (d.go) {
            DestroyNow(d.go);
        } else if (d.comp) {
            DestroyComponentNow(d.comp);
        }
    }
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(), [](const PendingDestroy& d) { return !d.life; }),
                    destroys_.end());
}

void Engine::CompactComponents() {
    // Every walk skips the holes: closing them waits until they are half the list, so a frame
    // that returns one ball to its pool does not move thousands of entries.
    if (componentHoles_ == 0 || componentHoles_ * 2 < components_.size()) return;
    // Of 1000 entries, 499 holes are left alone and 500 are closed.
    componentHoles_ = 0;
    std::size_t w = 0;
    for (std::size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r]) continue;
        // The slot number moves with the component, as destruction relies on it.
        components_[r]->runtimeIndex_ = static_cast<int>(w);
        components_[w++] = components_[r];
    }
    components_.resize(w);
}

void Engine::NotifyApplicationPause(bool paused) {
    // Components added by a hook are not told in this pass. The second test in the loop covers a
    // list that became shorter meanwhile.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && !c->destroying_ && c->isActiveAndEnabled() && c->awoken_) c->OnApplicationPause(paused);
    }
}

// ---- the frame ----

void Engine::Frame(float realDelta) {
    if (realDelta < 0.0f) realDelta = 0.0f;
    Time::unscaledDeltaTime = realDelta;
    Time::unscaledTime += realDelta;
    Time::realtimeSinceStartup += realDelta;
    // The cap applies before the scale: a delta of 0.5 with a maximum of 0.1 and a scale of 2
    // gives 0.2. The unscaled times above take the full 0.5.
    const float scaled = std::min(realDelta, Time::maximumDeltaTime) * std::max(0.0f, Time::timeScale);
    Time::deltaTime = scaled;
    ++Time::frameCount;

    // Input comes first, so the Starts and hooks of this frame already see it.
    ForSystems([](IEngineSystem& s) { s.OnPollInput(); });
    RunPendingStarts();

    accumulator_ += scaled;
    const double fixed = Time::fixedDeltaTime;
    const double frameStart = Time::time;
    // With a step of 0.02 and 0.05 to spend, two steps run and 0.01 stays for the next frame. The
    // 1e-9 accepts a sum that rounding left just short. A step of 0 or less must not enter, as the
    // loop would not end.
    while (fixed > 0.0 && accumulator_ + 1e-9 >= fixed) {
        accumulator_ -= fixed;
        Time::fixedTime += fixed;
        Time::inFixedTimeStep = true;
        Time::deltaTime = static_cast<float>(fixed);
        // Inside a step the clock shows the fixed time; the frame's own time is put back after the
        // loop.
        Time::time = Time::fixedTime;
        ForFrameHook(kFixedUpdateHook, [](Component& c) { c.FixedUpdate(); });
        ForSystems([](IEngineSystem& s) { s.OnFixedStep(); });
        Time::inFixedTimeStep = false;
        // Components made during the step get their Start before the next step's FixedUpdate.
        RunPendingStarts();
    }
    // Counted from the saved frame start, as the steps have overwritten Time::time.
    Time::time = frameStart + scaled;
    Time::deltaTime = scaled;

    ForFrameHook(kUpdateHook, [](Component& c) { c.Update(); });
    ForSystems([](IEngineSystem& s) { s.OnUpdate(); });
    ForFrameHook(kLateUpdateHook, [](Component& c) { c.LateUpdate(); });
    ForSystems([](IEngineSystem& s) { s.OnLateUpdate(); });
    if (renderEnabled_) ForSystems([](IEngineSystem& s) { s.OnRender(); });
    ForSystems([](IEngineSystem& s) { s.OnEndOfFrame(); });

    // The order matters: scene changes follow the pending destroys, and compaction comes last
    // because both leave holes.
    ProcessDestroys();
    ProcessSceneRequests();
    CompactComponents();
}

void Engine::RunFrames(int count, float frameSeconds) {
    for (int i = 0; i < count && !Application::quitRequested(); ++i) Frame(frameSeconds);
}

void Engine::RunFor(float gameSeconds, float frameSeconds) {
    // Summed frame times may end just below the goal; the 1e-6 avoids an extra frame for that.
    const double end = Time::time + gameSeconds - 1e-6;
    // Bounds the loop when game time stands still, as with a time scale of 0.
    int guard = 0;
    while (Time::time < end && !Application::quitRequested() && guard++ < 10'000'000) Frame(frameSeconds);
}

void Engine::RunUntil(const std::function<bool()>& until, int maxFrames, float frameSeconds) {
    // The condition is tested before each frame, so one that already holds runs no frame.
    for (int i = 0; i < maxFrames && !until() && !Application::quitRequested(); ++i) Frame(frameSeconds);
}

// ---- scenes ----

void Engine::UnloadSceneNow(Scene* scene) {
    SceneState& s = *scenes_;
    // Systems hear of it while the scene's objects are still there.
    ForSystems([&](IEngineSystem& sys) { sys.OnSceneUnloading(*scene); });
    for (GameObject* g : std::vector<GameObject*>(scene->GetRootGameObjects())) DestroyNow(g);
    // Objects parented elsewhere but owned here (rare) go too.
    for (GameObject* g : scene->AllObjects()) DestroyNow(g);
    scene->SetLoaded(false);
    for (auto it = s.loaded.begin(); it != s.loaded.end(); ++it) {
        if (it->get() == scene) {
            // Frees the scene; after this the pointer is only compared, not followed.
            s.loaded.erase(it);
            break;
        }
    }
    if (s.active == scene) s.active = s.loaded.empty() ? nullptr : s.loaded.front().get();
}

void Engine::ProcessSceneRequests() {
    SceneState& s = *scenes_;
    while (!s.requests.empty()) {
        // Taken out first, because hooks and listeners may queue new requests. The outer loop
        // handles those in the same frame.
        auto reqs = std::move(s.requests);
        s.requests.clear();
        for (const auto& r : reqs) {
            if (r.unload) {
                if (Scene* sc = SceneManager::GetSceneByName(r.name)) {
                    UnloadSceneNow(sc);
                } else {
                    Debug::LogWarning("Unload of scene \"" + r.name + "\" ignored: it is not loaded");
                }
            } else {
                SceneManager::LoadSceneNow(r.name, r.mode);
            }
        }
    }
}

// ---- SceneManager (the static face of the current engine's scenes) ----

namespace {
// Null without an engine; the functions below then do nothing or return an empty value.
Engine::SceneState* SS() { return g_current ? &g_current->scenes() : nullptr; }
}  // namespace

void SceneManager::SetBuildList(std::vector<std::string> names) {
    if (auto* s = SS()) s->buildList = std::move(names);
}

const std::vector<std::string>& SceneManager::BuildList() {
    static const std::vector<std::string> empty;
    auto* s = SS();
    return s ? s->buildList : empty;
}

void SceneManager::SetSceneAlias(const std::string& alias, const std::string& name) {
    if (auto* s = SS()) s->aliases[alias] = name;
}

std::string SceneManager::ResolveSceneName(const std::string& name) {
    auto* s = SS();
    if (!s) return name;
    const auto it = s->aliases.find(name);
    // Follows one step only: an alias that names another alias is not resolved further.
    return it == s->aliases.end() ? name : it->second;
}

void SceneManager::SetContentLoader(SceneContentLoader loader) {
    if (auto* s = SS()) s->loader = std::move(loader);
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Only queued; ProcessSceneRequests carries it out at the end of the frame.
    if (auto* s = SS()) s->requests.push_back({name, mode, false});
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    auto* s = SS();
    if (!s) return;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(s->buildList.size())) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    LoadScene(s->buildList[static_cast<std::size_t>(buildIndex)], mode);
}

// Builds the scene through the loader, unloads the others in Single mode, wakes the new components
// and then tells the listeners. A failed load leaves the old scenes and the active one as they
// were and returns null.
Scene* SceneManager::LoadSceneNow(const std::string& requestedName, LoadSceneMode mode) {
    auto* s = SS();
    if (!s) return nullptr;
    const std::string name = ResolveSceneName(requestedName);
    int index = -1;
    for (std::size_t i = 0; i < s->buildList.size(); ++i) {
        // The index stays -1 for a scene outside the build list.
        if (s->buildList[i] == name) index = static_cast<int>(i);
    }
    auto scene = std::make_unique<Scene>(name, index);
    Scene* raw = scene.get();
    {
        // Stays open until the old scenes are gone, so their OnDestroy runs before the first Awake
        // of the new scene.
        Engine::AwakeBatch batch;
        bool ok = false;
        if (!s->loader) {
            Debug::LogError("Cannot load scene \"" + name + "\": no scene loader is set");
        } else {
            // Build the new scene while the old ones are still there; objects land in it.
            Scene* previousActive = s->active;
            s->loaded.push_back(std::move(scene));
            s->active = raw;
            ok = s->loader(*raw);
            s->active = previousActive;
            if (!ok) {
                ++s->failedLoads;
                // Must come before the unload, so the closing batch does not wake anything of the
                // failed scene.
                g_current->DiscardBatch();
                g_current->UnloadSceneNow(raw);
                Debug::LogError("Scene \"" + name + "\" failed to load; nothing of it was kept");
                return nullptr;
            }
            if (mode == LoadSceneMode::Single) {
                // Collects the others first, since UnloadSceneNow erases from `loaded`.
                for (auto& other : std::vector<Scene*>([&] {
                         std::vector<Scene*> v;
                         for (auto& l : s->loaded) if (l.get() != raw) v.push_back(l.get());
                         return v;
                     }())) {
                    g_current->UnloadSceneNow(other);
                }
            }
            raw->SetLoaded(true);
            // An additive load keeps the active scene, unless there is none.
            if (mode == LoadSceneMode::Single || !s->active) s->active = raw;
        }
        if (!ok) return nullptr;
    }  // the batch closes: Awake and OnEnable of the new scene's components
    // A copy, so a listener may add or remove listeners during the calls.
    auto listeners = s->listeners;
    for (auto& [id, l] : listeners) l(*raw, mode);
    return raw;
}

int SceneManager::FailedLoadCount() {
    auto* s = SS();
    return s ? s->failedLoads : 0;
}

void SceneManager::UnloadSceneAsync(const std::string& name) {
    if (auto* s = SS()) s->requests.push_back({name, LoadSceneMode::Additive, true});
}

Scene* SceneManager::CreateScene(const std::string& name) {
    auto* s = SS();
    if (!s) return nullptr;
    // Index -1, as the scene is not from the build list; no scene-loaded listener is called for
    // it.
    s->loaded.push_back(std::make_unique<Scene>(name, -1));
    Scene* raw = s->loaded.back().get();
    raw->SetLoaded(true);
    if (!s->active) s->active = raw;
    return raw;
}

Scene* SceneManager::GetActiveScene() {
    auto* s = SS();
    return s ? s->active : nullptr;
}

void SceneManager::SetActiveScene(Scene* scene) {
    if (auto* s = SS()) s->active = scene;
}

// Compares with the scene's own name, not with an alias; of several with one name, the first
// loaded is returned.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    auto* s = SS();
    if (!s) return nullptr;
    for (auto& l : s->loaded) {
        if (l->name() == name) return l.get();
    }
    return nullptr;
}

int SceneManager::sceneCount() {
    auto* s = SS();
    return s ? static_cast<int>(s->loaded.size()) : 0;
}

Scene* SceneManager::GetSceneAt(int index) {
    auto* s = SS();
    if (!s || index < 0 || index >= static_cast<int>(s->loaded.size())) return nullptr;
    return s->loaded[static_cast<std::size_t>(index)].get();
}

Scene* SceneManager::DontDestroyOnLoadScene() {
    auto* s = SS();
    if (!s) return nullptr;
    if (!s->dontDestroy) {
        // Made on first use and kept out of `loaded`, so a Single load does not unload it and
        // sceneCount does not include it.
        s->dontDestroy = std::make_unique<Scene>("DontDestroyOnLoad", -1);
        s->dontDestroy->SetLoaded(true);
    }
    return s->dontDestroy.get();
}

void SceneManager::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // Moves the whole tree from its root, because MoveGameObjectToScene refuses an object with a
    // parent.
    MoveGameObjectToScene(go->transform()->root()->gameObject(), DontDestroyOnLoadScene());
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene* target) {
    if (!go || go->transform()->parent()) return;
    GameObject* top = go;
    if (!target || top->scene() == target) return;
    // The subtree is listed before ownership changes, so the move does not depend on the scenes'
    // own lists.
    std::vector<GameObject*> subtree{top};
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        for (Transform* ch : subtree[i]->transform()->children()) subtree.push_back(ch->gameObject());
    }
    for (GameObject* g : subtree) {
        if (auto owned = g->scene()->Release(g)) {
            GameObject* moved = target->Adopt(std::move(owned));
            // Only the top object may remain among the target's roots; its children are reached
            // through it.
            if (moved != top) target->RemoveRoot(moved);
        }
    }
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener) {
    auto* s = SS();
    // Real ids start at 1, so 0 means that nothing was registered.
    if (!s) return 0;
    const int id = s->nextListener++;
    s->listeners.emplace(id, std::move(listener));
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    if (auto* s = SS()) s->listeners.erase(id);
}

}  // namespace engine

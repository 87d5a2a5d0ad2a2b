/*
 * Keeps the started coroutines in one list and resumes those whose wait condition holds in the
 * current phase: fixed step, update or end of frame. Start runs a routine up to its first wait and
 * stores it only if it is unfinished. A shared bool links each entry to its handles: stopping,
 * finishing or losing the owner just clears it, and Compact later destroys the frames. Compact
 * runs only while depth is zero, so no frame is destroyed while a routine may be executing. The
 * engine owns the runner; the globals merely point at it.
 */
#include "engine/routine/Routines.h"

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

enum class Phase { Update, EndOfFrame, Fixed };

class RoutineRunner final : public IEngineSystem {
public:
    // One started routine. The owner pointer may outlive its component, so it may be dereferenced
    // only after ownerLife says alive. The running flag is shared with every RoutineHandle to this
    // routine.
    struct Entry {
        Component* owner;
        std::shared_ptr<LifeToken> ownerLife;
        Routine::Handle root;
        std::shared_ptr<bool> running;
        double fixedAtSuspend;
    };

    explicit RoutineRunner(Engine* e) : engine(e) {}
    ~RoutineRunner() override;

    void OnFixedStep() override { Tick(Phase::Fixed); }
    void OnUpdate() override { Tick(Phase::Update); }
    void OnEndOfFrame() override { Tick(Phase::EndOfFrame); }

    static void Kill(Entry& en) {
        if (!en.root) return;
        // Destroying the root frame destroys the locals it holds; children it awaits are owned
        // through their wait record and destroyed here first.
        DestroyChain(en.root);
        en.root = nullptr;
        *en.running = false;
    }
    // Frees the deepest child first: for a root awaiting A, which awaits B, the order is B, A,
    // root. The child link is cleared before the parent goes, so the parent never holds a freed
    // handle.
    static void DestroyChain(Routine::Handle h) {
        if (!h) return;
        auto& w = h.promise().wait;
        if (w.kind == RoutineWait::Kind::Child && w.child) {
            DestroyChain(Routine::Handle::from_address(w.child.address()));
            w.child = nullptr;
        }
        h.destroy();
    }

    // Decides whether a leaf wait is over. Comparing frameCount with suspendedFrame prevents a
    // second resume in the same frame, even when the time is already up. EndOfFrame has no such
    // check, so a routine suspended during Update resumes at the end of that same frame.
    static bool Ready(const RoutineWait& w, Phase phase, double fixedAtSuspend) {
        switch (w.kind) {
            case RoutineWait::Kind::None: return phase == Phase::Update;
            case RoutineWait::Kind::NextFrame: return phase == Phase::Update && Time::frameCount > w.suspendedFrame;
            case RoutineWait::Kind::GameSeconds:
                // The 1e-9 absorbs rounding in the summed clock: with until at 2.0, a time of
                // 1.9999999999 counts as reached.
                return phase == Phase::Update && Time::frameCount > w.suspendedFrame && Time::time + 1e-9 >= w.until;
            case RoutineWait::Kind::RealSeconds:
                return phase == Phase::Update && Time::frameCount > w.suspendedFrame &&
                       Time::realtimeSinceStartup + 1e-9 >= w.until;
            case RoutineWait::Kind::Until:
                return phase == Phase::Update && Time::frameCount > w.suspendedFrame && w.predicate && w.predicate();
            case RoutineWait::Kind::EndOfFrame: return phase == Phase::EndOfFrame;
            // Fixed time must have advanced since the suspension, so a wait begun inside a fixed
            // step lasts until a later one.
            case RoutineWait::Kind::FixedStep: return phase == Phase::Fixed && Time::fixedTime > fixedAtSuspend;
            case RoutineWait::Kind::Child: return false;
        }
        return false;
    }

    // Advances h (and the child it waits for). Returns true once h has finished.
    bool Step(Routine::Handle h, Phase phase, Entry& en) {
        // Recursion goes down to the deepest awaited child, since only that one has a wait Ready
        // can judge. When it finishes, its parent resumes in the same pass, so returning from a
        // child costs no extra frame.
        auto& p = h.promise();
        if (p.done) return true;
        if (p.wait.kind == RoutineWait::Kind::Child) {
            auto child = Routine::Handle::from_address(p.wait.child.address());
            if (!Step(child, phase, en)) return false;
            if (!*en.running) return true;  // stopped while the child ran
            DestroyChain(child);
            // The child frame is gone, so the record must be emptied before DestroyChain could
            // follow it again.
            p.wait = RoutineWait{};
            Resume(h, en);
            return p.done;
        }
        if (!*en.running || !Ready(p.wait, phase, en.fixedAtSuspend)) return false;
        // Clear the old wait before resuming, because the routine records its next wait while it
        // runs; clearing afterwards would erase it.
        p.wait = RoutineWait{};
        Resume(h, en);
        return p.done;
    }

    void Resume(Routine::Handle h, Entry& en) {
        h.resume();
        en.fixedAtSuspend = Time::fixedTime;
    }

    // The life token is tested first because owner may already dangle. An inactive object counts
    // as gone, and the routine does not come back when the object is reactivated.
    bool OwnerGone(const Entry& en) const {
        if (!en.ownerLife || !en.ownerLife->alive) return true;
        GameObject* go = en.owner->gameObject();
        return !go || !go->activeInHierarchy() || en.owner->destroying();
    }

    void Tick(Phase phase) {
        ++depth;
        // The size is read again on each turn, so routines started during this pass are visited in
        // it too.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].root || !*entries[i].running) continue;
            if (OwnerGone(entries[i])) {
                *entries[i].running = false;
                continue;
            }
            // Copy out: a resumed routine may start others and grow the vector.
            Routine::Handle root = entries[i].root;
            Entry local = entries[i];
            const bool finished = Step(root, phase, local);
            // Write back by index: the vector may have moved, but nothing is erased while depth is
            // above zero, so i still names this entry.
            entries[i].fixedAtSuspend = local.fixedAtSuspend;
            if (finished) *entries[i].running = false;
        }
        --depth;
        if (depth == 0) Compact();
    }

    void Compact() {
        for (Entry& en : entries) {
            if (en.root && !*en.running) Kill(en);
        }
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& en) { return !en.root; }),
                      entries.end());
    }

    Engine* engine;
    std::vector<Entry> entries;
    int depth = 0;
};

RoutineRunner* g_runner = nullptr;
Engine* g_runnerEngine = nullptr;

// Clears the globals only if they still point here, so destroying an older runner leaves a newer
// engine's runner in place.
RoutineRunner::~RoutineRunner() {
    for (Entry& en : entries) Kill(en);
    if (g_runner == this) {
        g_runner = nullptr;
        g_runnerEngine = nullptr;
    }
}

RoutineRunner* Runner() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (g_runnerEngine != e || !g_runner) Routines::Install(*e);
    return g_runner;
}

}  // namespace

RoutineHandle::operator bool() const { return running_ && *running_; }

void Routines::Install(Engine& engine) {
    if (g_runnerEngine == &engine && g_runner) return;
    auto runner = std::make_unique<RoutineRunner>(&engine);
    g_runner = runner.get();
    g_runnerEngine = &engine;
    // Order 100: routines resume right after the components' Update, before tweens (200) and
    // streams see the frame.
    engine.AdoptSystem(std::move(runner), 100);
}

// Takes over the coroutine frame in every case: without an engine or owner it is destroyed unrun
// and an empty handle returned. Raising depth around the first resume makes any Stop called from
// inside it defer its cleanup.
RoutineHandle Routines::Start(Component* owner, Routine routine) {
    RoutineRunner* r = Runner();
    Routine::Handle h = routine.Release();
    if (!r || !h || !owner) {
        if (h) h.destroy();
        return {};
    }
    auto running = std::make_shared<bool>(true);
    RoutineRunner::Entry en{owner, owner->lifeToken(), h, running, Time::fixedTime};
    ++r->depth;
    h.resume();
    --r->depth;
    en.fixedAtSuspend = Time::fixedTime;
    if (h.promise().done) {
        RoutineRunner::DestroyChain(h);
        *running = false;
        return RoutineHandle(running);
    }
    r->entries.push_back(std::move(en));
    return RoutineHandle(running);
}

// Outside a pass the frames are destroyed before this returns. Inside one only the flag changes,
// which lets a routine stop itself without destroying the frame it is running in.
void Routines::Stop(const RoutineHandle& handle) {
    if (handle.running_) *handle.running_ = false;
    if (RoutineRunner* r = Runner(); r && r->depth == 0) r->Compact();
}

void Routines::StopAll(const Component* owner) {
    RoutineRunner* r = Runner();
    if (!r) return;
    for (auto& en : r->entries) {
        if (en.owner == owner) *en.running = false;
    }
    if (r->depth == 0) r->Compact();
}

// Counts root routines only: awaited children belong to their root, and stopped entries still
// waiting for Compact are skipped.
int Routines::RunningCount() {
    RoutineRunner* r = Runner();
    if (!r) return 0;
    int n = 0;
    for (auto& en : r->entries) n += (en.root && *en.running) ? 1 : 0;
    return n;
}

}  // namespace engine

#include "game/gameplay/ball/BallReleaseQueue.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/IEngineSystem.h"
#include "engine/core/Time.h"

namespace DefaultNamespace {

namespace {

struct Burst {
    int remaining = 0;
    BallReleaseQueue::ReleaseOne release;
};

// The queue of one engine: waits in its frame loop after the tweens (whose callbacks burst
// the ball bombs), so a burst queued by a tween this frame gets the rest of this frame's share.
class ReleaseSystem final : public engine::IEngineSystem {
public:
    ~ReleaseSystem() override;

    // Waiting balls come out in frames that move game time on (none while the game is paused).
    void OnUpdate() override {
        if (engine::Time::deltaTime > 0.0f) Drain();
    }

    // Balls still allowed in this frame.
    int Room() {
        if (frame != engine::Time::frameCount) {
            frame = engine::Time::frameCount;
            usedThisFrame = 0;
        }
        if (BallReleaseQueue::ballsPerFrame <= 0) return 1 << 30;
        return std::max(0, BallReleaseQueue::ballsPerFrame - usedThisFrame);
    }

    // Releases waiting balls, oldest burst first, while the frame allows. A release may queue
    // a new burst (it joins the back; a deque keeps the front in place) but never runs this
    // loop again, and a Clear meanwhile only empties the bursts.
    void Drain() {
        if (draining) return;
        draining = true;
        while (!waiting.empty()) {
            Burst& b = waiting.front();
            if (b.remaining <= 0) {
                waiting.pop_front();
                continue;
            }
            if (Room() <= 0) break;
            ++usedThisFrame;
            totals.mostInOneFrame = std::max(totals.mostInOneFrame, usedThisFrame);
            if (b.release()) {
                ++totals.released;
                --b.remaining;
            } else {
                totals.dropped += b.remaining;
                b.remaining = 0;
            }
        }
        Recount();
        draining = false;
    }

    void Recount() {
        int n = 0;
        for (const Burst& b : waiting) n += b.remaining;
        pendingBalls = n;
        totals.mostWaiting = std::max(totals.mostWaiting, pendingBalls);
    }

    std::deque<Burst> waiting;
    BallReleaseQueue::Totals totals;
    int pendingBalls = 0;
    int64_t frame = -1;
    int usedThisFrame = 0;
    bool draining = false;
};

ReleaseSystem* g_queue = nullptr;
engine::Engine* g_queueEngine = nullptr;

ReleaseSystem::~ReleaseSystem() {
    if (g_queue == this) {
        g_queue = nullptr;
        g_queueEngine = nullptr;
    }
}

// The queue of the current engine, made on first use; none without an engine.
ReleaseSystem* Queue(bool make) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    if (g_queueEngine == e && g_queue) return g_queue;
    if (!make) return nullptr;
    auto sys = std::make_unique<ReleaseSystem>();
    g_queue = sys.get();
    g_queueEngine = e;
    // After the tweens (200), before the pool's delayed returns (300).
    e->AdoptSystem(std::move(sys), 250);
    return g_queue;
}

}  // namespace

void BallReleaseQueue::Release(int count, ReleaseOne release) {
    if (count <= 0 || !release) return;
    ReleaseSystem* q = Queue(true);
    if (!q) {
        // No frame loop to spread over: everything now.
        for (int i = 0; i < count && release(); ++i) {
        }
        return;
    }
    ++q->totals.bursts;
    q->totals.asked += count;
    q->waiting.push_back(Burst{count, std::move(release)});
    // Joins behind the bursts that wait; when there are none, its first balls go out now.
    q->Drain();
}

int BallReleaseQueue::Pending() {
    ReleaseSystem* q = Queue(false);
    return q ? q->pendingBalls : 0;
}

void BallReleaseQueue::Clear() {
    ReleaseSystem* q = Queue(false);
    if (!q) return;
    for (Burst& b : q->waiting) {
        q->totals.dropped += b.remaining;
        b.remaining = 0;
    }
    if (!q->draining) q->waiting.clear();
    q->pendingBalls = 0;
}

BallReleaseQueue::Totals BallReleaseQueue::Count() {
    ReleaseSystem* q = Queue(false);
    return q ? q->totals : Totals{};
}

}  // namespace DefaultNamespace

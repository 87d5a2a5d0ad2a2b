// The engine's physics step against a bare Box2D loop doing the same work the naive way, on one
// board like the game's: 150 pins as the game makes them (kinematic bodies held in place) on a
// staggered grid, walls, a goal floor, 20 trigger
// zones on the "Multiplyer" layer (the goal strip above the floor is one of them) and N balls
// poured in at the top. Every physics step each ball sweeps a line of length |v| x dt against
// the trigger zones. A ball whose sweep meets the goal, or that is already down in the goal
// strip, is poured in again at the top: N balls stay live and the flow is steady, so every timed
// step sees the same kind of scene.
//
//   BM_EngineStep/N     the physics layer's step: every ball's sweep through Physics2D::Linecast
//                       with the trigger layer mask, then PhysicsWorld2D::Step (transform sync
//                       both ways, Box2D's step, joint checks, trigger and collision callbacks).
//   BM_EngineFrame/N    the same inside a whole Engine::Frame: the sweeps run from the balls'
//                       FixedUpdate and every component's Update and LateUpdate is dispatched.
//   BM_BareBox2DStep/N  b2World::Step plus one b2World::RayCast per ball that skips fixtures that
//                       are not sensors.
//   BM_ThreeLoopsStep/N the engine and three bare loops in one run, stepped in turn each
//                       iteration so that machine noise hits all alike: the naive loop above, a
//                       tuned one (casts against a tree of the trigger zones only, Box2D's
//                       defaults) and a same-work one (that tree, and Box2D's continuous collision
//                       off as the engine has it); reports the medians and the engine's ratios.
//   BM_ThreeLoopsWarmStep/N  the same, each timed step right after an untimed one of its own
//                       board (its data in the caches rather than the other boards').
//
// Both boards are built from the same description and the same seed. Building and 400 warm-up
// steps happen outside the timed loop; each timed iteration is one physics step, timed on its
// own (thread CPU time), and the counters give the median and 95th percentile per step
// (milliseconds). A table of
// the medians and ratios is printed at the end. Run with --benchmark_enable_random_interleaving
// on a quiet machine.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BareBox2DBoard.h"
#include "bench/BenchMode.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using namespace engine;
using namespace benchboard;

// ---- the engine board ----

class Goal : public Component {};

// The game's ball sweep, reduced to what the benchmark needs: cast p -> p + v dt against the
// trigger layer; the goal pours the ball in again.
class SweepingBall : public Component {
public:
    Transform* cachedTransform = nullptr;  // as the game's ball keeps it
    Rigidbody2D* rb = nullptr;
    Pourer* pourer = nullptr;
    bool fromFixedUpdate = true;
    int hits = 0;
    void FixedUpdate() override {
        if (fromFixedUpdate) Sweep();
    }
    void Sweep() {
        Physics2D::queriesHitTriggers = true;
        const Vector2 p = cachedTransform->position();
        const Vector2 v = rb->velocity();
        const RaycastHit2D hit = Physics2D::Linecast(p, p + v * Time::fixedDeltaTime, 1u << kTriggerLayer);
        if (hit) ++hits;
        if ((hit && hit.collider->gameObject()->GetComponent<Goal>()) || p.y < kGoalTop) {
            const b2Vec2 top = pourer->Next();
            rb->SetPosition({top.x, top.y});
            rb->SetVelocity({0.0f, 0.0f});
        }
    }
};

class EngineBoard {
public:
    EngineBoard(int n, bool wholeFrame) : n_(n), wholeFrame_(wholeFrame) {
        Debug::SetEchoToStderr(false);
        engine_ = std::make_unique<Engine>();
        SceneManager::CreateScene("Bench");
        world_ = &Physics2D::Install(*engine_);
        const Board board;
        for (const b2Vec2& p : board.pins) {
            GameObject* pin = GameObject::Create("Pin");
            pin->tag = "Pin";
            pin->transform()->SetPosition({p.x, p.y});
            pin->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
            auto* circle = pin->AddComponent<CircleCollider2D>();
            circle->SetRadius(kPinRadius);
            circle->SetFriction(kPinFriction);
            circle->SetBounciness(kPinBounciness);
        }
        for (const Board::Zone& z : board.zones) {
            GameObject* zone = GameObject::Create(z.goal ? "Goal" : "Zone");
            zone->layer = kTriggerLayer;
            zone->transform()->SetPosition({z.center.x, z.center.y});
            auto* box = zone->AddComponent<BoxCollider2D>();
            box->SetSize({2.0f * z.half.x, 2.0f * z.half.y});
            box->SetIsTrigger(true);
            if (z.goal) zone->AddComponent<Goal>();
        }
        std::vector<Vector2> wall;
        for (const b2Vec2& w : board.walls) wall.push_back({w.x, w.y});
        GameObject::Create("Walls")->AddComponent<EdgeCollider2D>()->SetPoints(wall);
    }
    ~EngineBoard() {
        engine_.reset();
        Debug::SetEchoToStderr(true);
    }

    void Step() {
        for (int k = 0; k < kPourPerStep && static_cast<int>(balls_.size()) < n_; ++k) {
            const b2Vec2 at = pourer_.Next();
            GameObject* ball = GameObject::Create("Ball");
            ball->tag = "Ball";
            ball->layer = kBallLayer;
            ball->transform()->SetPosition({at.x, at.y});
            auto* rb = ball->AddComponent<Rigidbody2D>();
            ball->AddComponent<CircleCollider2D>()->SetRadius(kBallRadius);
            auto* sweep = ball->AddComponent<SweepingBall>();
            sweep->cachedTransform = ball->transform();
            sweep->rb = rb;
            sweep->pourer = &pourer_;
            sweep->fromFixedUpdate = wholeFrame_;
            balls_.push_back(sweep);
        }
        if (wholeFrame_) {
            engine_->Frame(kDt);
            return;
        }
        const auto t0 = Clock::now();
        for (SweepingBall* b : balls_) b->Sweep();
        const auto t1 = Clock::now();
        world_->Step(kDt);
        const auto t2 = Clock::now();
        sweepMs.push_back(Ms(t0, t1));
        worldMs.push_back(Ms(t1, t2));
    }

    std::vector<double> sweepMs, worldMs;
    /// Box2D's contacts (touching or not) and awake bodies at the end of the last step.
    int ContactCount() { return world_->box2d().GetContactCount(); }
    const b2World& world() { return world_->box2d(); }
    int AwakeBodies() {
        int n = 0;
        for (b2Body* b = world_->box2d().GetBodyList(); b; b = b->GetNext()) n += b->IsAwake() && b->GetType() == b2_dynamicBody;
        return n;
    }

private:
    int n_;
    bool wholeFrame_;
    std::unique_ptr<Engine> engine_;
    PhysicsWorld2D* world_ = nullptr;
    Pourer pourer_;
    std::vector<SweepingBall*> balls_;
};

// ---- statistics ----

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}
double Median(const std::vector<double>& v) { return Percentile(v, 0.5); }

template <class T>
std::vector<T> Tail(const std::vector<T>& v, std::size_t n) {
    return std::vector<T>(v.end() - static_cast<std::ptrdiff_t>(std::min(n, v.size())), v.end());
}

// Per (variant, N): each repetition's median and p95, for the table printed at the end.
std::map<std::pair<std::string, int>, std::vector<std::pair<double, double>>>& Runs() {
    static std::map<std::pair<std::string, int>, std::vector<std::pair<double, double>>> runs;
    return runs;
}

void Record(benchmark::State& state, const std::string& kind, const std::vector<double>& ms, const std::string& prefix = "") {
    const double median = Median(ms), p95 = Percentile(ms, 0.95);
    state.counters[prefix + "median_ms"] = median;
    state.counters[prefix + "p95_ms"] = p95;
    Runs()[{kind, static_cast<int>(state.range(0))}].push_back({median, p95});
}

template <class F>
std::vector<double> TimeSteps(benchmark::State& state, F&& step) {
    std::vector<double> ms;
    ms.reserve(kTimedSteps);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        step();
        ms.push_back(Ms(t0, Clock::now()));
    }
    return ms;
}

// ---- benchmarks ----

void BM_EngineStep(benchmark::State& state) {
    EngineBoard board(static_cast<int>(state.range(0)), false);
    for (int i = 0; i < kWarmupSteps; ++i) board.Step();
    const std::vector<double> ms = TimeSteps(state, [&] { board.Step(); });
    Record(state, "step", ms);
    state.counters["sweeps_ms"] = Median(Tail(board.sweepMs, kTimedSteps));
    state.counters["world_step_ms"] = Median(Tail(board.worldMs, kTimedSteps));
}

void BM_EngineFrame(benchmark::State& state) {
    EngineBoard board(static_cast<int>(state.range(0)), true);
    for (int i = 0; i < kWarmupSteps; ++i) board.Step();
    Record(state, "frame", TimeSteps(state, [&] { board.Step(); }));
}

void BM_BareBox2DStep(benchmark::State& state) {
    BareBoard board(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmupSteps; ++i) board.Step();
    Record(state, "bare", TimeSteps(state, [&] { board.Step(); }));
    state.counters["rays_ms"] = Median(Tail(board.rayMs, kTimedSteps));
    state.counters["b2_step_ms"] = Median(Tail(board.stepMs, kTimedSteps));
}

// The engine and the three bare loops in one run: each iteration steps all four boards once,
// the order rotating, so that machine noise and cache state hit them alike. The ratios are the
// engine's median step over each loop's; the *_world_ms counters compare the engine's world step
// (transform sync, Box2D, joints, callbacks) with the same-work loop's b2World::Step alone.
//
// `warm`: each board takes one untimed step right before its timed one, so that every timed
// step starts with its own board's data in the caches (as a loop running alone has it) rather
// than the other three boards'. The engine touches more memory per ball than Box2D alone (the
// transform, the components, the query trees), so the cold figure charges it more.
void ThreeLoops(benchmark::State& state, bool warm) {
    const std::string tag = warm ? "warm-" : "paired-";
    const int n = static_cast<int>(state.range(0));
    EngineBoard engineBoard(n, false);
    BareBoard naive(n, BareLoop::Naive), tuned(n, BareLoop::Tuned), same(n, BareLoop::SameWork);
    auto stepOf = [&](int which) {
        switch (which) {
            case 0: engineBoard.Step(); break;
            case 1: naive.Step(); break;
            case 2: tuned.Step(); break;
            default: same.Step(); break;
        }
    };
    for (int i = 0; i < kWarmupSteps; ++i) {
        for (int k = 0; k < 4; ++k) stepOf(k);
    }
    std::vector<double> ms[4];
    double engineContacts = 0, sameContacts = 0, engineAwake = 0, sameAwake = 0;
    ContactKinds engineKinds, sameKinds;
    int first = 0;
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            const int which = (first + k) % 4;
            if (warm) stepOf(which);
            const auto t0 = Clock::now();
            stepOf(which);
            ms[which].push_back(Ms(t0, Clock::now()));
        }
        first = (first + 1) % 4;
        engineContacts += engineBoard.ContactCount();
        sameContacts += same.ContactCount();
        engineAwake += engineBoard.AwakeBodies();
        engineKinds.Add(engineBoard.world());
        sameKinds.Add(same.world());
        sameAwake += same.AwakeBodies();
    }
    // Whether the boards do the same work: Box2D's contacts and awake bodies per step.
    const double steps = std::max<double>(1.0, static_cast<double>(ms[0].size()));
    state.counters["engine_contacts"] = engineContacts / steps;
    state.counters["same_contacts"] = sameContacts / steps;
    state.counters["engine_awake"] = engineAwake / steps;
    state.counters["same_awake"] = sameAwake / steps;
    auto kinds = [&](const char* prefix, const ContactKinds& k) {
        const std::string p = prefix;
        state.counters[p + "ball_ball_touching"] = k.ballBallTouching / steps;
        state.counters[p + "ball_ball_apart"] = k.ballBallApart / steps;
        state.counters[p + "ball_solid_touching"] = k.ballSolidTouching / steps;
        state.counters[p + "ball_solid_apart"] = k.ballSolidApart / steps;
        state.counters[p + "ball_sensor"] = k.ballSensor / steps;
        state.counters[p + "other_contacts"] = k.other / steps;
        state.counters[p + "apart_gap"] = k.apartGap / steps;
        state.counters[p + "ball_speed"] = k.speed / steps;
    };
    kinds("engine_", engineKinds);
    kinds("same_", sameKinds);
    Record(state, tag + "step", ms[0], "step_");
    Record(state, tag + "bare", ms[1], "naive_");
    Record(state, tag + "tuned", ms[2], "tuned_");
    Record(state, tag + "same", ms[3], "same_");
    const double engine = Median(ms[0]);
    state.counters["ratio_naive"] = engine / Median(ms[1]);
    state.counters["ratio_tuned"] = engine / Median(ms[2]);
    state.counters["ratio_same"] = engine / Median(ms[3]);
    const std::size_t timed = ms[0].size();
    const double engineWorld = Median(Tail(engineBoard.worldMs, timed)), sameWorld = Median(Tail(same.stepMs, timed));
    state.counters["engine_world_ms"] = engineWorld;
    state.counters["same_world_ms"] = sameWorld;
    state.counters["world_ratio"] = sameWorld > 0 ? engineWorld / sameWorld : 0.0;
    state.counters["engine_sweeps_ms"] = Median(Tail(engineBoard.sweepMs, timed));
    state.counters["same_rays_ms"] = Median(Tail(same.rayMs, timed));
}

void BM_ThreeLoopsStep(benchmark::State& state) { ThreeLoops(state, false); }
void BM_ThreeLoopsWarmStep(benchmark::State& state) { ThreeLoops(state, true); }

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {250, 500, 750, 1500}) b->Arg(n);
    b->Iterations(kTimedSteps)->Repetitions(benchmode::Count(5, 1))->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_EngineStep)->Apply(Sizes);
BENCHMARK(BM_EngineFrame)->Apply(Sizes);
BENCHMARK(BM_BareBox2DStep)->Apply(Sizes);
BENCHMARK(BM_ThreeLoopsStep)->Apply(Sizes);
BENCHMARK(BM_ThreeLoopsWarmStep)->Apply(Sizes);

void PrintSummary() {
    auto med = [](const std::string& kind, int n, bool p95) {
        std::vector<double> v;
        for (const auto& [m, p] : Runs()[{kind, n}]) v.push_back(p95 ? p : m);
        return Median(v);
    };
    std::printf("\nPer physics step, ms: median over the repetitions of each run's median (and of its p95).\n");
    std::printf("%5s | %13s %13s %13s | %7s %7s | %13s %13s %7s\n", "balls", "engine step", "engine frame", "bare loop",
                "step/", "frame/", "paired step", "paired bare", "paired");
    std::printf("%5s | %13s %13s %13s | %7s %7s | %13s %13s %7s\n", "", "med (p95)", "med (p95)", "med (p95)", "bare",
                "bare", "med (p95)", "med (p95)", "ratio");
    for (int n : {250, 500, 750, 1500}) {
        if (Runs()[{"step", n}].empty() && Runs()[{"bare", n}].empty() && Runs()[{"paired-step", n}].empty()) continue;
        auto cell = [&](const std::string& kind) {
            static char buf[8][32];
            static int i = 0;
            char* b = buf[i++ % 8];
            std::snprintf(b, 32, "%5.3f (%5.3f)", med(kind, n, false), med(kind, n, true));
            return b;
        };
        const double bare = med("bare", n, false), pbare = med("paired-bare", n, false);
        std::printf("%5d | %13s %13s %13s | %7.2f %7.2f | %13s %13s %7.2f\n", n, cell("step"), cell("frame"), cell("bare"),
                    bare > 0 ? med("step", n, false) / bare : 0.0, bare > 0 ? med("frame", n, false) / bare : 0.0,
                    cell("paired-step"), cell("paired-bare"), pbare > 0 ? med("paired-step", n, false) / pbare : 0.0);
    }
    for (const std::string tag : {"paired-", "warm-"}) {
        bool header = false;
        for (int n : {250, 500, 750, 1500}) {
            if (Runs()[{tag + "same", n}].empty()) continue;
            if (!header) {
                std::printf("\nThe engine against the three bare loops in one run (%s), ms per step: median (p95).\n",
                            tag == "warm-" ? "BM_ThreeLoopsWarmStep, each step right after one of its own board"
                                           : "BM_ThreeLoopsStep");
                std::printf("%5s | %13s %13s %13s %13s | %6s %6s %6s\n", "balls", "engine", "naive", "tuned", "same work",
                            "/naive", "/tuned", "/same");
                header = true;
            }
            char cells[4][32];
            const std::string kinds[] = {tag + "step", tag + "bare", tag + "tuned", tag + "same"};
            for (int c = 0; c < 4; ++c) {
                std::snprintf(cells[c], 32, "%5.3f (%5.3f)", med(kinds[c], n, false), med(kinds[c], n, true));
            }
            const double e = med(kinds[0], n, false);
            std::printf("%5d | %13s %13s %13s %13s | %6.2f %6.2f %6.2f\n", n, cells[0], cells[1], cells[2], cells[3],
                        e / med(kinds[1], n, false), e / med(kinds[2], n, false), e / med(kinds[3], n, false));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}

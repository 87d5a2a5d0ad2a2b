// The reactive pumps inside the real frame loop, with a component that owns its subscriptions.
#include <memory>
#include <vector>

#include "ReactiveTestSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/reactive/Observables.h"
#include "engine/reactive/ReactiveSystem.h"

using engine::Observables;
using engine::ReactiveScheduler;
using reactive_test::ReactiveTest;

namespace {

struct Counts {
    int frames = 0;
    int fixedSteps = 0;
    std::vector<int64_t> delayed;
};

// Counts live outside the component so they can be read after it is gone.
class Watcher : public engine::Component {
public:
    Counts* counts = nullptr;

    void Start() override {
        Observables::EveryUpdate().Subscribe([this] { ++counts->frames; }).AddTo(this);
        Observables::EveryFixedUpdate().Subscribe([this] { ++counts->fixedSteps; }).AddTo(this);
        Observables::EveryUpdate()
            .First()
            .Delay(0.1)
            .Subscribe([this](const int64_t& f) { counts->delayed.push_back(f); })
            .AddTo(this);
    }
};

class EngineWiringTest : public ReactiveTest {};

TEST_F(EngineWiringTest, FrameAndPhysicsStreamsRunInTheLoopAndEndWithTheirComponent) {
    engine::Engine eng;
    eng.AdoptSystem(std::make_unique<engine::ReactiveSystem>(), 0);
    Counts counts;
    engine::GameObject* go = engine::GameObject::Create("Watcher");
    go->AddComponent<Watcher>()->counts = &counts;

    eng.RunFrames(10, 0.02f);  // one physics step of 0.02 s per frame
    EXPECT_EQ(counts.frames, 10);
    EXPECT_EQ(counts.fixedSteps, 10);
    // Subscribed in Start during frame 1, delivered 0.1 s of game time later.
    EXPECT_EQ(counts.delayed, std::vector<int64_t>{1});

    engine::Destroy(go);
    eng.RunFrames(3, 0.02f);
    // The destroy takes effect at the end of frame 11; the component is never called afterwards
    // and the next pump sweeps its subscriptions.
    EXPECT_EQ(counts.frames, 11);
    EXPECT_EQ(counts.fixedSteps, 11);
    EXPECT_EQ(ReactiveScheduler::FrameObserverCount(), 0u);
    EXPECT_EQ(ReactiveScheduler::FixedObserverCount(), 0u);
    EXPECT_EQ(engine::Reactive::OwnedCount(), 0u);
}

}  // namespace

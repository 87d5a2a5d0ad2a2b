#include "engine/runtime/EngineRuntime.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/net/WebRequests.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/pool/ObjectPool.h"
#include "engine/reactive/Reactive.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/reactive/ReactiveSystem.h"
#include "engine/routine/Routines.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTypes.h"

namespace engine {

namespace {

/// Advances every tween once per frame, in game time (or real time for tweens that ask).
class TweenPump final : public IEngineSystem {
public:
    TweenPump() { Tweens::KillAll(); }
    ~TweenPump() override { Tweens::KillAll(); }
    void OnUpdate() override { Tweens::Update(Time::deltaTime, Time::unscaledDeltaTime); }
};

}  // namespace

void EngineRuntime::Install(Engine& engine) {
    WebRequests::Install(engine);  // order -900: finished requests are seen by this frame
    Routines::Install(engine);     // order 100
    // A fresh engine starts the stream clock and its owned subscriptions from nothing.
    ReactiveScheduler::Reset();
    Reactive::Reset();
    engine.AdoptSystem(std::make_unique<ReactiveSystem>(), 150);
    engine.AdoptSystem(std::make_unique<TweenPump>(), 200);
    ObjectPool::Install(engine);  // order 300
    Physics2D::Install(engine);
}

void EngineRuntime::RegisterEngineTypes(TypeRegistry& registry) {
    RegisterCoreTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterRenderTypes(registry);
    RegisterTweenTypes(registry);
    RegisterUiTypes(registry);
}

}  // namespace engine

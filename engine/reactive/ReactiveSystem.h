#pragma once
#include "engine/core/IEngineSystem.h"

namespace engine {

/// Plugs the reactive pumps into the Engine's frame: OnUpdate (after the components' Update)
/// runs ReactiveScheduler::OnFrame, OnFixedStep (after the components' FixedUpdate in each
/// physics step) runs ReactiveScheduler::OnFixedStep. Register one per Engine, e.g.
/// `engine.AdoptSystem(std::make_unique<ReactiveSystem>(), order)`.
class ReactiveSystem final : public IEngineSystem {
public:
    void OnFixedStep() override;
    void OnUpdate() override;
};

}  // namespace engine

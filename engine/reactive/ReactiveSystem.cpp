/*
 * Forwards the engine's physics-step and update hooks to the two pumps of ReactiveScheduler.
 */
#include "engine/reactive/ReactiveSystem.h"

#include "engine/reactive/ReactiveScheduler.h"

namespace engine {

void ReactiveSystem::OnFixedStep() { ReactiveScheduler::OnFixedStep(); }

void ReactiveSystem::OnUpdate() { ReactiveScheduler::OnFrame(); }

}  // namespace engine

#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the gameplay core's component and data asset types (shared state, events and
/// variables, the level manager, level maps, the ball and the clear checkers) with their
/// editor-set fields and their methods that scene call lists may bind.
void RegisterGameplayCoreTypes(engine::TypeRegistry& registry);

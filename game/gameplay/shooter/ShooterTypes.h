#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the shooter's skin component (BallShooter).
void RegisterShooterTypes(engine::TypeRegistry& registry);

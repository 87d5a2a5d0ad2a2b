#pragma once

namespace engine {
class TypeRegistry;
}

namespace Script::Look {

/// Registers the look's types: BallLook, BoardLook, BoardEffects and the ThemePalette asset.
void RegisterLookTypes(engine::TypeRegistry& registry);

}  // namespace Script::Look

#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the board's input, chain, pin, dead-zone, moving-part, theme and camera-shake
/// types with their editor-set fields and the methods scene call lists may bind.
void RegisterGameplayBoardTypes(engine::TypeRegistry& registry);

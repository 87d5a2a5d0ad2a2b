#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the in-game screens (UIManager and its panels), the loading cover, the value
/// monitors and the level number label with their scene-set fields and the methods that scene
/// call lists may bind (UIManager's operations, UIPauseDebug.OnCoinAdd, Loading.Show / Hide).
void RegisterInGameUiTypes(engine::TypeRegistry& registry);

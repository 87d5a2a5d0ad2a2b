#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the meta-game's views (`TitleView`, `CoinHud`) with `registry`; they build on the
/// UI framework's `UIMono`, registered by RegisterUiFrameworkTypes (call both).
void RegisterMetagameViewTypes(engine::TypeRegistry& registry);

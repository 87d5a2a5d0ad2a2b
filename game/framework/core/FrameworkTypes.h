#pragma once

namespace engine {
class TypeRegistry;
}

namespace Moravel::Core {

/// Registers the start-up components (App, Loader, Menu, LoaderProgressBar) and the game's
/// table parser under its type name.
void RegisterFrameworkTypes(engine::TypeRegistry& registry);

}  // namespace Moravel::Core

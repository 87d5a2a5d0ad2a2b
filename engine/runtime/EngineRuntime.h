#pragma once

namespace engine {

class Engine;
class TypeRegistry;

/// Sets an Engine up with the frame systems of the engine's modules.
class EngineRuntime {
public:
    /// Installs, in their frame order, the web request pump, routines, streams, tweens, the
    /// object pool and physics.
    /// Input, UI and rendering open devices and are installed by the program (InputSystem,
    /// UiSystem, RenderSystem).
    static void Install(Engine& engine);
    /// Registers the engine modules' component and data-asset types (core, physics, rendering,
    /// tweens, UI) so scene and template files can name them. Safe to call more than once.
    static void RegisterEngineTypes(TypeRegistry& registry);
};

}  // namespace engine

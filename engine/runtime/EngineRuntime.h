#pragma once
#include <string>

namespace engine {

class Engine;
class TypeRegistry;

/// How a run of the engine is set up.
struct RuntimeOptions {
    /// No window: SDL's dummy video driver and a software renderer; frames only drawn on demand.
    bool headless = true;
    /// Open a window / renderer at all (tests of pure logic leave it off).
    bool video = false;
    int windowWidth = 540;
    int windowHeight = 960;
    std::string windowTitle = "Pegfall";
};

/// Installs the engine's frame systems into `engine` in their frame order: input, routines,
/// streams, tweens, the object pool and physics. Input, UI and rendering open devices and are
/// installed by the program (InputSystem, UiSystem, RenderSystem).
class EngineRuntime {
public:
    static bool Install(Engine& engine, const RuntimeOptions& options);
    /// Registers the engine modules' component and data-asset types (core, physics, rendering,
    /// UI) so scene and template files can name them. Safe to call more than once.
    static void RegisterEngineTypes(TypeRegistry& registry);
};

}  // namespace engine

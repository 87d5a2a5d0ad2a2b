#pragma once
#include "engine/render/RenderDemo.h"

namespace engine {

class Button;
class Canvas;
class EventSystem;
class Image;
class ScrollRect;
class Scene;
class Text;
class Toggle;

/// The render demo with a UI over it: a title bar, a horizontal scroll view of coloured cards
/// (a row laid out by a horizontal layout group, clipped by its viewport), a button that counts
/// its clicks into a label, a toggle, a radial gauge and a half-faded panel. Made in code,
/// independent of the game; the headless demo test renders it to docs/ui-demo.png.
class UiDemo {
public:
    struct Objects {
        RenderDemo::Objects world;
        Canvas* canvas = nullptr;
        EventSystem* eventSystem = nullptr;
        Button* button = nullptr;
        Text* status = nullptr;
        ScrollRect* scroll = nullptr;
        Toggle* toggle = nullptr;
        Image* gauge = nullptr;
        int* clicks = nullptr;  ///< the button's click count (lives as long as the demo's objects)
    };
    /// Builds the world demo and the UI into `scene` (the active scene when null). Call with an
    /// Engine current; the UI system must be installed for layout and drawing.
    static Objects Build(Scene* scene = nullptr);
};

}  // namespace engine

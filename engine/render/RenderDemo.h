#pragma once

namespace engine {

class GameObject;
class Scene;
class Camera;
class TrailRenderer;
class ParticleEffect;
class TextMesh;

/// A small scene made in code that shows what the render module draws: pins, boxes, a polygon, a
/// ring and a swirl, coloured balls (one with a trail on a loop path), a rich-text 3D text and a
/// particle burst, under an orthographic camera driven by a virtual camera. Independent of the
/// game; the headless demo test renders it to a PNG.
class RenderDemo {
public:
    struct Objects {
        GameObject* root = nullptr;
        Camera* camera = nullptr;
        TrailRenderer* trail = nullptr;
        ParticleEffect* burst = nullptr;
        TextMesh* text = nullptr;
    };
    /// Builds the scene into `scene` (the active scene when null). Call with an Engine current.
    static Objects Build(Scene* scene = nullptr);
};

}  // namespace engine

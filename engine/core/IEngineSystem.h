#pragma once

namespace engine {

class GameObject;
class Scene;

/// A module of the engine that takes part in the frame (physics, input, rendering, tweens,
/// routines, streams). The Engine calls each hook for every system in the order of their
/// `order` value, at the point of the frame the hook names.
class IEngineSystem {
public:
    virtual ~IEngineSystem() = default;
    /// Start of the frame, before any component hook.
    virtual void OnPollInput() {}
    /// Inside each physics step, after the components' FixedUpdate.
    virtual void OnFixedStep() {}
    /// After the components' Update, before LateUpdate.
    virtual void OnUpdate() {}
    /// After the components' LateUpdate.
    virtual void OnLateUpdate() {}
    /// Draw the frame (the engine skips this when nothing will look at it).
    virtual void OnRender() {}
    /// After rendering, before destroys take effect.
    virtual void OnEndOfFrame() {}
    /// An object is about to be freed (its components' OnDestroy already ran).
    virtual void OnObjectDestroyed(GameObject* /*go*/) {}
    /// A scene is about to be unloaded (its objects still exist).
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
};

}  // namespace engine

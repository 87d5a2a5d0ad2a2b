#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <span>

#include "engine/core/LayerMask.h"
#include "engine/core/Vector2.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;
class Engine;
struct Collision2D;
class IPhysicsDebugDraw;
class PhysicsWorld2D;

/// The game's face of 2D physics: settings, the layer collision matrix and the queries, all on
/// the physics world of the running engine. Layer masks are bit sets over GameObject::layer
/// (bit n for layer n). Queries never allocate and see the world as of the last physics step
/// (or the last SyncTransforms); without a world they find nothing.
class Physics2D {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    /// Layer 2 ("Ignore Raycast") is left out of queries that name no mask.
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycastLayer);
    /// Order of the physics system among the engine's systems.
    static constexpr int kSystemOrder = 100;

    /// Whether queries report trigger colliders (default true). Read at each query.
    static inline bool queriesHitTriggers = true;
    /// Whether a cast that starts inside a collider reports it, at its start with fraction 0
    /// (default true). Otherwise a collider is only hit where the cast enters it.
    static inline bool queriesStartInColliders = true;
    /// Box2D solver iterations per step.
    static inline int velocityIterations = 8;
    static inline int positionIterations = 3;

    /// Creates the physics world of `engine` and registers it as a system (once; later calls
    /// return the same world). Components also install it on first use.
    static PhysicsWorld2D& Install(Engine& engine);
    /// The world of the current engine, installed when there is none yet; nullptr without an engine.
    static PhysicsWorld2D* world();
    /// The world of the current engine if there is one, else nullptr.
    static PhysicsWorld2D* existingWorld();

    /// Gravity in units per second squared (default (0, -9.81)).
    static Vector2 gravity();
    static void SetGravity(Vector2 value);

    /// Colliders on layers a and b stop (ignore) or start colliding with each other.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// The layers colliders on `layer` collide with, as a mask.
    static uint32_t GetLayerCollisionMask(int layer);
    static void SetLayerCollisionMask(int layer, uint32_t mask);

    /// The nearest collider on `layerMask` crossed by the segment from `start` to `end`.
    static RaycastHit2D Linecast(Vector2 start, Vector2 end, uint32_t layerMask = DefaultRaycastLayers);
    /// The nearest collider hit by a ray from `origin` along `direction` within `distance`.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = std::numeric_limits<float>::infinity(),
                                uint32_t layerMask = DefaultRaycastLayers);
    /// Every collider hit by the ray, nearest first, one hit per collider, written into
    /// `results`; returns how many were written (at most results.size(): the nearest ones).
    static int RaycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                               float distance = std::numeric_limits<float>::infinity(),
                               uint32_t layerMask = DefaultRaycastLayers);
    /// A collider on `layerMask` that overlaps the circle (touching counts), or nullptr.
    static Collider2D* OverlapCircle(Vector2 point, float radius, uint32_t layerMask = DefaultRaycastLayers);
    /// The colliders that overlap the circle, each once, written into `results`; returns how
    /// many were written (at most results.size()).
    static int OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results,
                                     uint32_t layerMask = DefaultRaycastLayers);
    /// A collider on `layerMask` containing `point`, or nullptr.
    static Collider2D* OverlapPoint(Vector2 point, uint32_t layerMask = DefaultRaycastLayers);

    // The same queries with a LayerMask field (as components hold them).
    static RaycastHit2D Linecast(Vector2 start, Vector2 end, LayerMask mask) { return Linecast(start, end, Bits(mask)); }
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, LayerMask mask) {
        return Raycast(origin, direction, distance, Bits(mask));
    }
    static int RaycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results, float distance,
                               LayerMask mask) {
        return RaycastNonAlloc(origin, direction, results, distance, Bits(mask));
    }
    static Collider2D* OverlapCircle(Vector2 point, float radius, LayerMask mask) { return OverlapCircle(point, radius, Bits(mask)); }
    static int OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results, LayerMask mask) {
        return OverlapCircleNonAlloc(point, radius, results, Bits(mask));
    }
    static Collider2D* OverlapPoint(Vector2 point, LayerMask mask) { return OverlapPoint(point, Bits(mask)); }

    /// Applies pending changes and moves bodies and colliders to their transforms now, so
    /// queries made before the next step see them.
    static void SyncTransforms();
    /// Sends the outline of every collider and joint in the world to `draw`.
    static void DebugDraw(IPhysicsDebugDraw& draw);

    // Internal: the world tells the facade it is going away.
    static void OnWorldDestroyed(PhysicsWorld2D* world);

    /// Watches every contact between two solid colliders as it begins, after the step and just
    /// before the components' OnCollisionEnter2D; `collision` is as the first collider's object
    /// sees it, and valid during the call only. For observers of the whole board (sound,
    /// statistics) that would otherwise need a component on every body; an observer must not
    /// destroy objects. Returns an id for RemoveCollisionObserver.
    static int AddCollisionObserver(std::function<void(const Collision2D&)> observer);
    static void RemoveCollisionObserver(int id);
    /// Internal: called by the world for each contact that begins.
    static void NotifyCollisionBegan(const Collision2D& collision);
    /// Internal: whether any observer is registered (the world builds no record for none).
    static bool HasCollisionObservers();

private:
    static uint32_t Bits(LayerMask mask) { return static_cast<uint32_t>(mask.value); }
};

}  // namespace engine

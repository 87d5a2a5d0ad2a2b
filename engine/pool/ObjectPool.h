#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class Engine;

/// Reuses instances of object templates. Spawn hands out an inactive spare of the template when
/// there is one (activated, placed, re-parented) and makes a new copy otherwise; Despawn
/// deactivates the instance and keeps it for the next Spawn. Delayed returns run in game time.
/// Spares live under a hidden holder object in the scene of the first spawn, and die with it.
/// Spares of copies made from a live pool instance are destroyed when that instance goes back
/// to the pool or dies, so copying instances cannot grow the pool without bound.
class ObjectPool {
public:
    static void Install(Engine& engine);

    /// An active instance of `original` at `position`/`rotation` (world), under `parent` when given.
    static GameObject* Spawn(const GameObject& original, const Vector3& position,
                             const Quaternion& rotation = Quaternion::identity(), Transform* parent = nullptr);
    /// Gives an instance back now, or after `delaySeconds` of game time. Objects that did not come
    /// from the pool are left alone (an error is logged).
    static void Despawn(GameObject* instance, float delaySeconds = 0.0f);
    /// True when the object is an instance the pool handed out and has not yet taken back.
    static bool IsSpawned(const GameObject* instance);
    /// True when the object was made by the pool (handed out or kept as a spare).
    static bool IsFromPool(const GameObject* instance);
    /// Spares currently kept for `original` (for tests and diagnostics).
    static int SpareCount(const GameObject& original);

    /// What the pool of the current engine holds now (diagnostics: a long run watches these).
    struct Totals {
        int templates = 0;       ///< templates (and live instances copied) the pool made instances of
        int spares = 0;          ///< live spares over all templates
        int spawned = 0;         ///< instances handed out and not yet taken back
        int delayedReturns = 0;  ///< returns waiting for their time
        int largest = 0;         ///< spares of the longest spare list
        std::string largestName; ///< the name of a spare on that list
    };
    static Totals Count();
};

}  // namespace engine

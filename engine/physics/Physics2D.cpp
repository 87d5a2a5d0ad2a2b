/*
 * Offers the static physics interface on top of one PhysicsWorld2D, owned by the engine and
 * remembered in g_world. Calls that change settings go through world(), which installs a world on
 * demand; reads and queries use existingWorld() and fall back to defaults, so asking does not
 * create one. Collision observers live in a separate list that is independent of the world and may
 * be altered while a delivery is running.
 */
#include "engine/physics/Physics2D.h"

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

namespace {
// Not owned: the engine holds the world, and OnWorldDestroyed clears this pointer.
PhysicsWorld2D* g_world = nullptr;

struct CollisionObserver {
    int id;
    std::function<void(const Collision2D&)> call;
};
// Built on first use, so observers can be added even while other globals are being initialized.
std::vector<CollisionObserver>& CollisionObservers() {
    static std::vector<CollisionObserver> observers;
    return observers;
}
int g_nextObserver = 1;
int g_notifying = 0;  // deliveries under way: removals only blank their entry meanwhile
}  // namespace

int Physics2D::AddCollisionObserver(std::function<void(const Collision2D&)> observer) {
    // Ids start at 1, which leaves 0 to mean that nothing was registered; removing 0 then matches
    // no entry.
    if (!observer) return 0;
    const int id = g_nextObserver++;
    CollisionObservers().push_back({id, std::move(observer)});
    return id;
}

// Blanks the entry first and erases it only when no delivery is running, because erasing would
// shift the entries under the index loop in NotifyCollisionBegan. An unknown id has no effect.
void Physics2D::RemoveCollisionObserver(int id) {
    for (CollisionObserver& o : CollisionObservers()) {
        if (o.id == id) o.call = nullptr;
    }
    if (g_notifying == 0) std::erase_if(CollisionObservers(), [](const CollisionObserver& o) { return !o.call; });
}

bool Physics2D::HasCollisionObservers() { return !CollisionObservers().empty(); }

void Physics2D::NotifyCollisionBegan(const Collision2D& collision) {
    auto& observers = CollisionObservers();
    if (observers.empty()) return;
    // An observer may add or remove observers: the ones added now see the next contact, the
    // ones removed now see no more.
    ++g_notifying;
    // Fixed before the loop, so entries appended by an observer lie beyond n and are not called
    // for this contact.
    const std::size_t n = observers.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!observers[i].call) continue;
        // Calls a copy, because the observer may remove itself, which blanks the stored function,
        // or add another, which may move the whole vector.
        auto call = observers[i].call;
        call(collision);
    }
    // Deliveries can nest when an observer sets off another one; only the outermost, where the
    // count returns to 0, sweeps out blanked entries.
    if (--g_notifying == 0) std::erase_if(observers, [](const CollisionObserver& o) { return !o.call; });
}

PhysicsWorld2D& Physics2D::Install(Engine& engine) {
    // Repeated calls for the same engine give back its world; another engine gets a new one, and
    // g_world then points to that.
    if (g_world && g_world->engine() == &engine) return *g_world;
    auto w = std::make_unique<PhysicsWorld2D>(&engine);
    // Taken before the move, which leaves w empty.
    PhysicsWorld2D* raw = w.get();
    engine.AdoptSystem(std::move(w), kSystemOrder);
    g_world = raw;
    return *raw;
}

// Returns null only without a current engine; otherwise a missing world is installed here.
PhysicsWorld2D* Physics2D::world() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (g_world && g_world->engine() == e) return g_world;
    return &Install(*e);
}

// A world of another engine counts as absent, so its state does not leak into the current one.
PhysicsWorld2D* Physics2D::existingWorld() {
    Engine* e = Engine::Current();
    return (g_world && e && g_world->engine() == e) ? g_world : nullptr;
}

void Physics2D::OnWorldDestroyed(PhysicsWorld2D* w) {
    // The comparison matters when an old world dies after a newer one was installed: the newer
    // pointer must stay.
    if (g_world == w) g_world = nullptr;
}

Vector2 Physics2D::gravity() {
    PhysicsWorld2D* w = existingWorld();
    // Without a world the answer is this default.
    return w ? w->gravity() : Vector2{0.0f, -9.81f};
}

void Physics2D::SetGravity(Vector2 value) {
    if (PhysicsWorld2D* w = world()) w->SetGravity(value);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld2D* w = world()) w->IgnoreLayerCollision(a, b, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld2D* w = existingWorld();
    return w && w->GetIgnoreLayerCollision(a, b);
}

uint32_t Physics2D::GetLayerCollisionMask(int layer) {
    PhysicsWorld2D* w = existingWorld();
    // Agrees with GetIgnoreLayerCollision, which reports false without a world: no pair is
    // ignored, so the mask is full.
    return w ? w->GetLayerCollisionMask(layer) : AllLayers;
}

void Physics2D::SetLayerCollisionMask(int layer, uint32_t mask) {
    if (PhysicsWorld2D* w = world()) w->SetLayerCollisionMask(layer, mask);
}

RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, uint32_t layerMask) {
    PhysicsWorld2D* w = existingWorld();
    // The two query flags are read at call time, so changing them affects the next query.
    return w ? w->Linecast(start, end, layerMask, queriesHitTriggers, queriesStartInColliders) : RaycastHit2D{};
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
    RaycastHit2D hit;
    // Wraps the single result as a span of one; without a world, hit stays as default constructed.
    RaycastNonAlloc(origin, direction, std::span<RaycastHit2D>(&hit, 1), distance, layerMask);
    return hit;
}

int Physics2D::RaycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results, float distance,
                               uint32_t layerMask) {
    PhysicsWorld2D* w = existingWorld();
    return w ? w->RaycastAll(origin, direction, distance, results, layerMask, queriesHitTriggers, queriesStartInColliders) : 0;
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, uint32_t layerMask) {
    Collider2D* found = nullptr;
    OverlapCircleNonAlloc(point, radius, std::span<Collider2D*>(&found, 1), layerMask);
    return found;
}

int Physics2D::OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results, uint32_t layerMask) {
    PhysicsWorld2D* w = existingWorld();
    return w ? w->OverlapCircle(point, radius, results, layerMask, queriesHitTriggers) : 0;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask) {
    PhysicsWorld2D* w = existingWorld();
    Collider2D* found = nullptr;
    if (w) w->OverlapPoint(point, std::span<Collider2D*>(&found, 1), layerMask, queriesHitTriggers);
    return found;
}

void Physics2D::SyncTransforms() {
    if (PhysicsWorld2D* w = existingWorld()) w->SyncTransforms();
}

void Physics2D::DebugDraw(IPhysicsDebugDraw& draw) {
    if (PhysicsWorld2D* w = existingWorld()) w->DebugDraw(draw);
}

}  // namespace engine

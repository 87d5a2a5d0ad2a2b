#include "engine/pool/ObjectPool.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

class PoolSystem final : public IEngineSystem {
public:
    struct Record {
        int64_t templateId;
        bool spawned;
        /// Made from a pool instance (a ball copied as it is now), not from a template.
        bool copied = false;
    };
    struct DelayedReturn {
        Handle<GameObject> instance;
        double at;
    };

    ~PoolSystem() override;

    // Spare instances per template, newest last.
    std::unordered_map<int64_t, std::vector<Handle<GameObject>>> spares;
    // Every instance the pool made, by instance id.
    std::unordered_map<int64_t, Record> records;
    std::vector<DelayedReturn> delayed;
    Handle<GameObject> holder;

    void OnUpdate() override {
        if (delayed.empty()) return;
        // A return may schedule another; walk by index and keep what is not due.
        std::vector<DelayedReturn> due;
        auto it = std::stable_partition(delayed.begin(), delayed.end(),
                                        [](const DelayedReturn& d) { return d.at > Time::time + 1e-9; });
        due.assign(std::make_move_iterator(it), std::make_move_iterator(delayed.end()));
        delayed.erase(it, delayed.end());
        for (auto& d : due) {
            if (GameObject* g = d.instance.get()) ReturnNow(g);
        }
    }

    void OnObjectDestroyed(GameObject* go) override {
        records.erase(go->GetInstanceID());
        DropCopiesOf(go->GetInstanceID());
    }

    // Spares made from a live instance (a ball copied as it is now) are copies of a state that
    // ends when the instance goes back or dies; they are not kept past that, or every copied
    // instance would leave a pool of its own behind.
    void DropCopiesOf(int64_t instanceId) {
        const auto it = spares.find(instanceId);
        if (it == spares.end()) return;
        std::vector<Handle<GameObject>> copies = std::move(it->second);
        spares.erase(it);
        for (const Handle<GameObject>& c : copies) {
            if (GameObject* g = c.get()) Destroy(g);
        }
    }

    Transform* Holder(Scene* scene) {
        if (!holder || holder->scene() != scene) {
            GameObject* h = GameObject::Create("[ObjectPool]", scene);
            h->SetActive(false);
            holder = h;
        }
        return holder->transform();
    }

    void ReturnNow(GameObject* g) {
        auto rec = records.find(g->GetInstanceID());
        if (rec == records.end() || !rec->second.spawned) return;
        rec->second.spawned = false;
        DropCopiesOf(g->GetInstanceID());
        g->SetActive(false);
        if (rec->second.copied) {
            // A copy that outlived the instance it was copied from (back in the pool, or gone)
            // would start a spare list that nothing ever empties.
            const auto from = records.find(rec->second.templateId);
            if (from == records.end() || !from->second.spawned) {
                Destroy(g);
                return;
            }
        }
        if (Scene* s = g->scene()) g->transform()->SetParent(Holder(s), false);
        spares[rec->second.templateId].push_back(g);
    }
};

PoolSystem* g_pool = nullptr;
Engine* g_poolEngine = nullptr;

PoolSystem::~PoolSystem() {
    if (g_pool == this) {
        g_pool = nullptr;
        g_poolEngine = nullptr;
    }
}

PoolSystem* Pool() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (g_poolEngine != e || !g_pool) ObjectPool::Install(*e);
    return g_pool;
}

}  // namespace

void ObjectPool::Install(Engine& engine) {
    if (g_poolEngine == &engine && g_pool) return;
    auto sys = std::make_unique<PoolSystem>();
    g_pool = sys.get();
    g_poolEngine = &engine;
    // After tweens, so a return scheduled by a tween callback this frame is due next frame at the earliest.
    engine.AdoptSystem(std::move(sys), 300);
}

GameObject* ObjectPool::Spawn(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                              Transform* parent) {
    PoolSystem* p = Pool();
    if (!p) return nullptr;
    const int64_t key = original.GetInstanceID();
    auto& list = p->spares[key];
    GameObject* g = nullptr;
    while (!list.empty() && !g) {
        g = list.back().get();
        list.pop_back();
    }
    if (g) {
        Scene* target = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
        if (parent) {
            g->transform()->SetParent(parent, false);
        } else if (g->scene() == target) {
            g->transform()->SetParent(nullptr, false);
        } else {
            // The spare belongs to a scene that is no longer the active one: make a fresh copy.
            g = nullptr;
        }
    }
    if (!g) {
        g = GameObject::Instantiate(original, parent);
        if (!g) return nullptr;
    }
    p->records[g->GetInstanceID()] = {key, true, p->records.count(key) > 0};
    g->transform()->SetPosition(position);
    g->transform()->SetRotation(rotation);
    g->SetActive(true);
    return g;
}

void ObjectPool::Despawn(GameObject* instance, float delaySeconds) {
    PoolSystem* p = Pool();
    if (!p || !instance) return;
    if (!IsFromPool(instance)) {
        Debug::LogError("ObjectPool.Despawn: \"" + instance->name + "\" did not come from the pool");
        return;
    }
    if (delaySeconds > 0.0f) {
        p->delayed.push_back({instance, Time::time + delaySeconds});
        return;
    }
    p->ReturnNow(instance);
}

bool ObjectPool::IsSpawned(const GameObject* instance) {
    PoolSystem* p = Pool();
    if (!p || !instance) return false;
    const auto it = p->records.find(instance->GetInstanceID());
    return it != p->records.end() && it->second.spawned;
}

bool ObjectPool::IsFromPool(const GameObject* instance) {
    PoolSystem* p = Pool();
    return p && instance && p->records.count(instance->GetInstanceID()) > 0;
}

int ObjectPool::SpareCount(const GameObject& original) {
    PoolSystem* p = Pool();
    if (!p) return 0;
    const auto it = p->spares.find(original.GetInstanceID());
    if (it == p->spares.end()) return 0;
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](const Handle<GameObject>& h) { return static_cast<bool>(h); }));
}

ObjectPool::Totals ObjectPool::Count() {
    Totals t;
    if (!g_pool || g_poolEngine != Engine::Current()) return t;
    t.templates = static_cast<int>(g_pool->spares.size());
    for (const auto& [key, list] : g_pool->spares) {
        int live = 0;
        const GameObject* named = nullptr;
        for (const Handle<GameObject>& h : list) {
            if (!h) continue;
            ++live;
            named = h.get();
        }
        t.spares += live;
        if (live > t.largest) {
            t.largest = live;
            t.largestName = named->name;
        }
    }
    for (const auto& [id, rec] : g_pool->records) {
        if (rec.spawned) ++t.spawned;
    }
    t.delayedReturns = static_cast<int>(g_pool->delayed.size());
    return t;
}

}  // namespace engine

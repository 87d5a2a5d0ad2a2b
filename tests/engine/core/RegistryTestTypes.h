#pragma once
// Component and data asset types registered by the registry, clone and call-list tests.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldReadContext.h"
#include "engine/core/TypeRegistry.h"

namespace coretest {

using namespace engine;

// The values have a gap on purpose of coverage: GameOver is third in order but has value 4, so
// mixing up position and value shows.
enum class Mode { Idle = 0, Running = 1, GameOver = 4 };

// InitialValue is the one registered field. RuntimeValue follows it only through OnAfterLoad: an
// InitialValue of 5 gives a RuntimeValue of 5 once that hook has run, and a later change to
// InitialValue is not carried over.
class Counter : public DataAsset {
public:
    int InitialValue = 0;
    int RuntimeValue = 0;
    int raised = 0;
    void OnAfterLoad() override { RuntimeValue = InitialValue; }
    void Raise() { ++raised; }
};

class Label : public DataAsset {
public:
    std::string text;
};

class Mover : public Component {
public:
    float speed = 1.0f;
    // Not registered as fields: stops and gears record the calls to Stop and Gear, the latter with
    // arguments in call order.
    int stops = 0;
    std::vector<int> gears;
    void Stop() { ++stops; }
    void Gear(int gear) { gears.push_back(gear); }
};

// One field of every kind the registry supports.
class Kinds : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    double precise = 0.0;
    std::string label;
    Mode mode = Mode::Idle;
    Vector2 v2;
    Vector3 v3;
    Quaternion rot;
    Color color;
    LayerMask mask;
    Handle<GameObject> target;
    Handle<Mover> mover;
    Handle<Transform> anchor;
    std::shared_ptr<Counter> counter;
    ObjectTemplate prefab;
    EventCallList onClick;
    std::vector<int> ints;
    // std::vector<bool> packs its elements and yields proxies instead of bool references, so
    // generic list code needs to cope with it.
    std::vector<bool> flags;
    std::vector<Vector3> points;
    std::vector<Handle<Mover>> movers;
    std::vector<std::shared_ptr<Counter>> counters;
};

class Base : public Component {
public:
    int baseValue = 0;
    int pings = 0;
    void Ping() { ++pings; }
};

class Derived : public Base {
public:
    int own = 0;
};

/// Registers the types above in `r` (safe to call again).
inline void RegisterTestTypes(TypeRegistry& r) {
    r.Enum<Mode>("Mode").Value("Idle", Mode::Idle).Value("Running", Mode::Running).Value("GameOver", Mode::GameOver);
    r.Asset<Counter>("Counter").Field("InitialValue", &Counter::InitialValue).Method("Raise", &Counter::Raise);
    r.Asset<Label>("Label").Field("text", &Label::text);
    r.Component<Mover>("Mover").Field("speed", &Mover::speed).Method("Stop", &Mover::Stop).Method("Gear", &Mover::Gear);
    r.Component<Kinds>("Kinds")
        .Field("flag", &Kinds::flag)
        .Field("count", &Kinds::count)
        .Field("speed", &Kinds::speed)
        .Field("precise", &Kinds::precise)
        .Field("label", &Kinds::label)
        .Field("mode", &Kinds::mode)
        .Field("v2", &Kinds::v2)
        .Field("v3", &Kinds::v3)
        .Field("rot", &Kinds::rot)
        .Field("color", &Kinds::color)
        .Field("mask", &Kinds::mask)
        .Field("target", &Kinds::target)
        .Field("mover", &Kinds::mover)
        .Field("anchor", &Kinds::anchor)
        .Field("counter", &Kinds::counter)
        .Field("prefab", &Kinds::prefab)
        .Field("onClick", &Kinds::onClick)
        .Field("ints", &Kinds::ints)
        .Field("flags", &Kinds::flags)
        .Field("points", &Kinds::points)
        .Field("movers", &Kinds::movers)
        .Field("counters", &Kinds::counters);
    r.Component<Base>("Base").Field("baseValue", &Base::baseValue).Method("Ping", &Base::Ping);
    // Registers only its own field; baseValue and Ping belong to the "Base" entry, which is linked
    // by name.
    r.Component<Derived>("Derived").Base("Base").Field("own", &Derived::own);
}

/// A file context made in code: objects by id, assets and templates by path.
class FakeContext : public FieldReadContext {
public:
    // Plain pointers that own nothing, so the objects must live as long as lookups are made.
    std::map<std::string, GameObject*> ids;
    std::map<std::string, std::shared_ptr<DataAsset>> assets;
    std::map<std::string, ObjectTemplate> templates;

    const TypeRegistry& registry() const override { return TypeRegistry::Global(); }
    GameObject* FindObject(const std::string& id, const std::string& path, std::string& error) override {
        auto it = ids.find(id);
        if (it == ids.end()) {
            error = "no object with id \"" + id + "\"";
            return nullptr;
        }
        // An empty path means the object with that id; otherwise the path is searched from its
        // transform downwards.
        if (path.empty()) return it->second;
        Transform* t = it->second->transform()->Find(path);
        if (!t) error = "no descendant \"" + path + "\"";
        return t ? t->gameObject() : nullptr;
    }
    // The error is written only on a miss. Repeated loads of one path return the same shared
    // object, so changes through one reference show in the others.
    std::shared_ptr<DataAsset> LoadAsset(const std::string& path, std::string& error) override {
        auto it = assets.find(path);
        if (it == assets.end()) error = "no asset \"" + path + "\"";
        return it == assets.end() ? nullptr : it->second;
    }
    ObjectTemplate LoadTemplate(const std::string& path, std::string& error) override {
        auto it = templates.find(path);
        if (it == templates.end()) error = "no template \"" + path + "\"";
        // A miss gives an empty template along with the error text.
        return it == templates.end() ? ObjectTemplate() : it->second;
    }
};

}  // namespace coretest

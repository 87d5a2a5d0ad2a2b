/*
 * Supplies small component and data asset types whose members record what loading did to them, and
 * a fixture that makes them loadable by name. Registration ties the type and field names used in
 * the files to these members; the loader then fills the fields, and the Awake and OnAfterLoad
 * hooks note the state they find. The fixture's constructor registers the types, points the
 * resources at the files and starts collecting errors, so a test body can load a scene at once.
 */
#pragma once
// The component and data asset types that the scene, template and data asset fixtures name
// (tests/fixtures/scenes), and a fixture base that points the resources at those files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/storage/AssetDatabase.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SceneFile.h"

namespace storetest {

using namespace engine;

/// Awake calls of every fixture component since the counter was last cleared.
inline int& AwakeCount() {
    // An inline function has one such static for the whole program, so all test sources share the
    // same count.
    static int n = 0;
    return n;
}

/// Base of the fixture components: counts Awake, remembers that it woke.
class Probe : public Component {
public:
    bool awoken = false;
    void Awake() override {
        awoken = true;
        ++AwakeCount();
    }
};

class IntVariable : public DataAsset {
public:
    int InitialValue = 0;
    int RuntimeValue = 0;
    int afterLoads = 0;
    void OnAfterLoad() override {
        // Only InitialValue is registered for loading, so a RuntimeValue equal to it shows that
        // this hook ran after the fields were filled.
        RuntimeValue = InitialValue;
        ++afterLoads;
    }
};

class LevelSettings : public DataAsset {
public:
    std::shared_ptr<IntVariable> ballLimit;
    float goalScore = 50.0f;
    Handle<GameObject> marker;  // only to show that assets cannot name scene objects
};

class GameEventAsset : public DataAsset {
public:
    int raised = 0;
    void Raise() { ++raised; }
};

class Ping : public DataAsset {
public:
    // An asset that refers to its own type, so files can form chains or loops of assets.
    std::shared_ptr<Ping> other;
};

class Tint : public Probe {
public:
    Color color = Color::white();
};

class Ball : public Probe {
public:
    float speed = 1.0f;
    Handle<GameObject> trail;
    Handle<Ball> self;
    Handle<Tint> tint;
    Handle<GameObject> target;
    bool trailAtAwake = false;
    void Awake() override {
        Probe::Awake();
        // Taken during Awake, because checking the handle later could not show whether it was
        // already set when the component woke.
        trailAtAwake = static_cast<bool>(trail);
    }
};

class Pin : public Probe {
public:
    std::shared_ptr<IntVariable> counter;
    float radius = 0.1f;
    Color color = Color::white();
};

class Spawner : public Probe {
public:
    ObjectTemplate prefab;
};

class Manager : public Probe {
public:
    std::shared_ptr<IntVariable> counter;
    std::shared_ptr<LevelSettings> settings;
    Handle<Ball> firstBall;
    Handle<GameObject> board;
    Handle<Tint> firstTrail;
    ObjectTemplate ballTemplate;
    EventCallList onStart;
    int begins = 0;
    bool fieldsAtAwake = false;
    void Begin() { ++begins; }
    void Awake() override {
        Probe::Awake();
        // True only if all five references were set before Awake. firstTrail and onStart are not
        // part of it, so a test has to check those two directly.
        fieldsAtAwake = counter && settings && firstBall && board && ballTemplate;
    }
};

// The strings are what the fixture files must use. Members left out, such as afterLoads, raised,
// begins and awoken, cannot be set from a file, so they change only through code that ran.
inline void RegisterStorageTestTypes(TypeRegistry& r) {
    r.Asset<IntVariable>("IntVariable").Field("InitialValue", &IntVariable::InitialValue);
    r.Asset<LevelSettings>("LevelSettings")
        .Field("ballLimit", &LevelSettings::ballLimit)
        .Field("goalScore", &LevelSettings::goalScore)
        .Field("marker", &LevelSettings::marker);
    r.Asset<GameEventAsset>("GameEventAsset").Method("Raise", &GameEventAsset::Raise);
    r.Asset<Ping>("Ping").Field("other", &Ping::other);
    r.Component<Tint>("Tint").Field("color", &Tint::color);
    r.Component<Ball>("Ball")
        .Field("speed", &Ball::speed)
        .Field("trail", &Ball::trail)
        .Field("self", &Ball::self)
        .Field("tint", &Ball::tint)
        .Field("target", &Ball::target);
    r.Component<Pin>("Pin").Field("counter", &Pin::counter).Field("radius", &Pin::radius).Field("color", &Pin::color);
    r.Component<Spawner>("Spawner").Field("prefab", &Spawner::prefab);
    r.Component<Manager>("Manager")
        .Field("counter", &Manager::counter)
        .Field("settings", &Manager::settings)
        .Field("firstBall", &Manager::firstBall)
        .Field("board", &Manager::board)
        .Field("firstTrail", &Manager::firstTrail)
        .Field("ballTemplate", &Manager::ballTemplate)
        .Field("onStart", &Manager::onStart)
        .Method("Begin", &Manager::Begin);
}

/// A fresh engine reading the fixture resources, with error lines captured instead of printed.
class StorageFixture : public ::testing::Test {
protected:
    StorageFixture() {
        RegisterStorageTestTypes(TypeRegistry::Global());
        Resources::SetRoot(PEGFALL_TEST_FIXTURES "/scenes");
        // The count is shared by the whole process, so it is cleared for each test.
        AwakeCount() = 0;
        Debug::SetEchoToStderr(false);
        listener_ = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Error) errors.push_back(text);
        });
        SceneFile::Install();
    }
    ~StorageFixture() override {
        // Has to run in the destructor body, before the members go. errors is destroyed before
        // engine, so a message logged while the engine shuts down would otherwise be added to a
        // vector that no longer exists.
        Debug::RemoveListener(listener_);
        Debug::SetEchoToStderr(true);
    }
    std::string AllErrors() const {
        std::string s;
        for (const std::string& e : errors) s += e + "\n";
        return s;
    }

    // Declared first, so it is built before the constructor body runs and destroyed after the
    // other members.
    Engine engine;
    std::vector<std::string> errors;

private:
    int listener_ = 0;
};

}  // namespace storetest

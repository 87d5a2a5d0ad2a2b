// The type registry: registration, inheritance, and reading every field kind from JSON values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/core/RegistryTestTypes.h"

using namespace engine;
using namespace coretest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Is added to an object without being registered, so FindFor has to give null for it while NameOf
// still gives some text.
class Unregistered : public Component {};
// Claims the name "Mover" for a second C++ type in ConflictingRegistrationsAreRefused, so that the
// clash there is over the name alone.
class Impostor : public Component {};

// Builds a small scene, two data assets and one template, and lists them in `ctx` under the names
// that the JSON texts use. gtest makes a new fixture for each test, but the global registry
// outlives them all and is registered into by each SetUp, which relies on a repeated registration
// replacing the earlier one.
class TypeRegistryTest : public ::testing::Test {
public:  // the case tables reach the fixture's objects
    void SetUp() override {
        RegisterTestTypes(TypeRegistry::Global());
        SceneManager::CreateScene("Test");
        target = GameObject::Create("Target");
        targetMover = target->AddComponent<Mover>();
        // Tip hangs below Target and has a Mover of its own, so a reference with "path": "Tip"
        // must give another object and another component than plain "target" does.
        GameObject* tip = GameObject::Create("Tip");
        tip->transform()->SetParent(target->transform());
        tipMover = tip->AddComponent<Mover>();
        holder = GameObject::Create("Holder");
        kinds = holder->AddComponent<Kinds>();
        // The template wraps an ordinary, switched-off GameObject. Reading a template reference
        // must give back this very root and not a copy, so the cases can compare pointers.
        templateRoot = GameObject::Create("BallTemplate");
        templateRoot->SetActive(false);
        counter = std::make_shared<Counter>();
        // The asset's own path equals its key in `ctx.assets` below; keep the two in step.
        counter->SetAssetPath("data/Counter");
        label = std::make_shared<Label>();
        label->SetAssetPath("data/Label");
        // Tip gets no id, so the JSON can reach it only from "target" with a path.
        ctx.ids = {{"target", target}, {"holder", holder}};
        ctx.assets = {{"data/Counter", counter}, {"data/Label", label}};
        ctx.templates = {{"templates/Ball", ObjectTemplate(templateRoot, "templates/Ball")}};
    }
    // Reads one field of `kinds` from JSON text; returns the error, empty on success.
    std::string Read(const std::string& field, const std::string& json) {
        const TypeRegistry& reg = TypeRegistry::Global();
        // Relies on SetUp having registered "Kinds", since the result of Find is used without a
        // null check.
        const auto* f = reg.FindField(*reg.Find("Kinds"), field);
        // A mistyped field name comes back as an error text, so a good case fails on it instead of
        // passing unread.
        if (!f) return "no field " + field;
        std::string error;
        const bool ok = f->read(*kinds, Json::parse(json), ctx, error);
        // Ties the two results together: read must return true exactly when it leaves `error`
        // empty. That is why callers can judge by the returned text alone.
        EXPECT_EQ(ok, error.empty()) << field << " = " << json;
        return error;
    }

    // Declared first, so it is constructed before the other members and destroyed after them;
    // `ctx` and the shared assets let go of their objects while the engine still exists.
    Engine engine;
    FakeContext ctx;
    // Plain pointers that SetUp fills and the fixture never frees. They let a check compare a
    // reference that was read with the exact object it should name.
    GameObject* target = nullptr;
    GameObject* holder = nullptr;
    GameObject* templateRoot = nullptr;
    Mover* targetMover = nullptr;
    Mover* tipMover = nullptr;
    Kinds* kinds = nullptr;
    std::shared_ptr<Counter> counter;
    std::shared_ptr<Label> label;
};

// One accepted JSON text for one field, with a check that runs straight after the read. The check
// also gets the fixture, because references must be compared with the scene's own objects.
struct GoodCase {
    const char* field;
    const char* json;
    std::function<void(TypeRegistryTest&, const Kinds&)> check;
};

// Compares angles with a tolerance on each axis, since they have been through a rotation and back
// and need not come out exact.
void Near(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

// Reads all cases into the same Kinds object without clearing it in between, so their order
// matters. For example, [1, 2] sets v2 to (1, 2), and {"x": 3} then gives (3, 2) because y is
// kept. In the same way v3 goes from (1, 2, 3) to (1, 5, -1), and the last case proves that null
// empties a list which still held 1, 2, 3.
TEST_F(TypeRegistryTest, ReadsEveryFieldKind) {
    using T = TypeRegistryTest;
    const GoodCase cases[] = {
        {"flag", "true", [](T&, const Kinds& k) { EXPECT_TRUE(k.flag); }},
        {"count", "42", [](T&, const Kinds& k) { EXPECT_EQ(k.count, 42); }},
        {"count", "-7", [](T&, const Kinds& k) { EXPECT_EQ(k.count, -7); }},
        {"count", "3.0", [](T&, const Kinds& k) { EXPECT_EQ(k.count, 3); }},
        {"speed", "2.5", [](T&, const Kinds& k) { EXPECT_FLOAT_EQ(k.speed, 2.5f); }},
        {"speed", "3", [](T&, const Kinds& k) { EXPECT_FLOAT_EQ(k.speed, 3.0f); }},
        {"precise", "0.1", [](T&, const Kinds& k) { EXPECT_EQ(k.precise, 0.1); }},
        {"label", "\"hello\"", [](T&, const Kinds& k) { EXPECT_EQ(k.label, "hello"); }},
        {"mode", "\"Running\"", [](T&, const Kinds& k) { EXPECT_EQ(k.mode, Mode::Running); }},
        {"mode", "4", [](T&, const Kinds& k) { EXPECT_EQ(k.mode, Mode::GameOver); }},
        {"v2", "[1, 2]", [](T&, const Kinds& k) { EXPECT_EQ(k.v2, Vector2(1, 2)); }},
        // The object form changes only the axes it names.
        {"v2", "{\"x\": 3}", [](T&, const Kinds& k) { EXPECT_EQ(k.v2, Vector2(3, 2)); }},
        {"v3", "[1, 2]", [](T&, const Kinds& k) { EXPECT_EQ(k.v3, Vector3(1, 2, 0)); }},
        {"v3", "[1, 2, 3]", [](T&, const Kinds& k) { EXPECT_EQ(k.v3, Vector3(1, 2, 3)); }},
        {"v3", "{\"y\": 5, \"z\": -1}", [](T&, const Kinds& k) { EXPECT_EQ(k.v3, Vector3(1, 5, -1)); }},
        {"rot", "90", [](T&, const Kinds& k) { Near(k.rot.eulerAngles(), {0, 0, 90}); }},
        {"rot", "[0, 0, 45]", [](T&, const Kinds& k) { Near(k.rot.eulerAngles(), {0, 0, 45}); }},
        {"color", "\"#FF000080\"", [](T&, const Kinds& k) { EXPECT_EQ(k.color, Color::FromBytes(255, 0, 0, 128)); }},
        {"color", "\"#00ff00\"", [](T&, const Kinds& k) { EXPECT_EQ(k.color, Color::green()); }},
        {"color", "[0.5, 0.25, 1]", [](T&, const Kinds& k) { EXPECT_EQ(k.color, Color(0.5f, 0.25f, 1, 1)); }},
        {"color", "[0, 0, 1, 0.5]", [](T&, const Kinds& k) { EXPECT_EQ(k.color, Color(0, 0, 1, 0.5f)); }},
        {"mask", "[\"Ball\", \"Multiplyer\"]",
         [](T&, const Kinds& k) {
             // The expected value is built from the same layer names, so the case does not depend
             // on which bits the layers have. Contains then checks the mask from the other side,
             // by layer index.
             EXPECT_EQ(k.mask.value, LayerMask::GetMask({"Ball", "Multiplyer"}));
             EXPECT_TRUE(k.mask.Contains(Layers::NameToLayer("Ball")));
         }},
        {"mask", "5", [](T&, const Kinds& k) { EXPECT_EQ(k.mask.value, 5); }},
        {"target", "\"target\"", [](T& t, const Kinds& k) { EXPECT_EQ(k.target.get(), t.target); }},
        {"target", "{\"ref\": \"target\", \"path\": \"Tip\"}",
         [](T& t, const Kinds& k) { EXPECT_EQ(k.target.get(), t.tipMover->gameObject()); }},
        {"target", "null", [](T&, const Kinds& k) { EXPECT_FALSE(k.target); }},
        {"target", "{\"template\": \"templates/Ball\"}", [](T& t, const Kinds& k) { EXPECT_EQ(k.target.get(), t.templateRoot); }},
        {"mover", "\"target\"", [](T& t, const Kinds& k) { EXPECT_EQ(k.mover.get(), t.targetMover); }},
        {"mover", "{\"ref\": \"target\", \"component\": \"Mover\"}", [](T& t, const Kinds& k) { EXPECT_EQ(k.mover.get(), t.targetMover); }},
        {"mover", "{\"ref\": \"target\", \"path\": \"Tip\"}", [](T& t, const Kinds& k) { EXPECT_EQ(k.mover.get(), t.tipMover); }},
        {"anchor", "\"target\"", [](T& t, const Kinds& k) { EXPECT_EQ(k.anchor.get(), t.target->transform()); }},
        {"counter", "\"data/Counter\"", [](T& t, const Kinds& k) { EXPECT_EQ(k.counter, t.counter); }},
        {"counter", "{\"asset\": \"data/Counter\"}", [](T& t, const Kinds& k) { EXPECT_EQ(k.counter, t.counter); }},
        {"prefab", "\"templates/Ball\"",
         [](T& t, const Kinds& k) {
             // Read from a path, the template keeps that path along with its root.
             EXPECT_EQ(k.prefab.root(), t.templateRoot);
             EXPECT_EQ(k.prefab.path(), "templates/Ball");
         }},
        {"prefab", "{\"ref\": \"target\"}",
         [](T& t, const Kinds& k) {
             // A scene object can serve as the prefab's root too. It was not named by a template
             // path, so the path must be empty, which also proves that "templates/Ball" from the
             // case before is gone.
             EXPECT_EQ(k.prefab.root(), t.target);
             EXPECT_EQ(k.prefab.path(), "");
         }},
        {"onClick",
         "[{\"target\": \"target\", \"method\": \"Mover.Stop\"}, {\"target\": {\"asset\": \"data/Counter\"}, \"method\": "
         "\"Counter.Raise\"}]",
         [](T& t, const Kinds& k) {
             // One list mixes a component's method with a data asset's method. A failed ASSERT
             // leaves only this lambda, so Invoke is skipped but the loop goes on with the next
             // case.
             ASSERT_EQ(k.onClick.calls().size(), 2u);
             k.onClick.Invoke();
             // The counters live on fixture objects and add up over the whole table: another case
             // that invokes Mover.Stop on this target would find 2 here.
             EXPECT_EQ(t.targetMover->stops, 1);
             EXPECT_EQ(t.counter->raised, 1);
         }},
        {"onClick", "[{\"target\": \"target\", \"method\": \"Mover.Gear\", \"arg\": 3}]",
         [](T& t, const Kinds& k) {
             // One call, not three: reading a list replaces the calls read before it. The size is
             // also checked before calls()[0] is used.
             ASSERT_EQ(k.onClick.calls().size(), 1u);
             EXPECT_EQ(k.onClick.calls()[0].arg, 3);
             k.onClick.Invoke();
             // The recorded argument shows that 3 from "arg" reached the method, and that it was
             // called once.
             EXPECT_THAT(t.targetMover->gears, ElementsAre(3));
         }},
        {"ints", "[1, 2, 3]", [](T&, const Kinds& k) { EXPECT_THAT(k.ints, ElementsAre(1, 2, 3)); }},
        {"flags", "[true, false]", [](T&, const Kinds& k) { EXPECT_THAT(k.flags, ElementsAre(true, false)); }},
        {"points", "[[1, 2], [3, 4, 5]]",
         [](T&, const Kinds& k) { EXPECT_THAT(k.points, ElementsAre(Vector3(1, 2, 0), Vector3(3, 4, 5))); }},
        {"movers", "[\"target\", {\"ref\": \"target\", \"path\": \"Tip\"}, null]",
         [](T& t, const Kinds& k) {
             // A null element keeps its place as an empty reference, so three JSON entries give
             // three elements and the positions still match.
             ASSERT_EQ(k.movers.size(), 3u);
             EXPECT_EQ(k.movers[0].get(), t.targetMover);
             EXPECT_EQ(k.movers[1].get(), t.tipMover);
             EXPECT_FALSE(k.movers[2]);
         }},
        {"counters", "[\"data/Counter\", null]",
         [](T& t, const Kinds& k) { EXPECT_THAT(k.counters, ElementsAre(t.counter, nullptr)); }},
        {"ints", "null", [](T&, const Kinds& k) { EXPECT_TRUE(k.ints.empty()); }},
    };
    for (const GoodCase& c : cases) {
        // The checks are lambdas, so a failure is reported at a line in the table; the trace adds
        // the field and the JSON text that were being read.
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        // EXPECT rather than ASSERT, so one refused value does not hide the results of later
        // cases. The check below then still runs, on whatever the field held before.
        EXPECT_EQ(Read(c.field, c.json), "");
        c.check(*this, *kinds);
    }
}

// Each row pairs a value that must be refused with a fragment of its error. The rows mark the
// edges of what the good cases accept: 3.0 is a whole number but 2.5 is not, and 3000000000 is
// whole but above the 32-bit limit of 2147483647. Errors inside lists carry a position counted
// from 0, so "x" in [1, "x"] is reported as element 1.
TEST_F(TypeRegistryTest, BadValuesGiveAClearError) {
    const struct {
        const char* field;
        const char* json;
        const char* error;
    } cases[] = {
        {"flag", "1", "expected true or false, got number 1"},
        {"count", "2.5", "expected a whole number, got number 2.5"},
        {"count", "\"3\"", "expected a whole number, got string \"3\""},
        {"count", "3000000000", "does not fit a 32-bit integer"},
        {"speed", "\"fast\"", "expected a number, got string \"fast\""},
        {"label", "5", "expected a string, got number 5"},
        {"mode", "\"Flying\"", "\"Flying\" is not a value of Mode (Idle, Running, GameOver)"},
        {"mode", "true", "expected a value name or a number"},
        {"v2", "[1]", "expected [x, y]"},
        {"v2", "{\"x\": 1, \"q\": 2}", "unknown key \"q\""},
        {"v3", "[1, 2, 3, 4]", "expected [x, y], [x, y, z]"},
        {"v3", "{\"x\": \"far\"}", "\"x\" must be a number"},
        {"rot", "\"ninety\"", "expected a rotation in degrees"},
        {"color", "\"#GG0000\"", "expected a colour"},
        {"color", "\"red\"", "expected a colour"},
        {"color", "[1, 2]", "expected a colour"},
        {"mask", "[\"Nope\"]", "element 0: no layer is called \"Nope\""},
        {"mask", "\"Ball\"", "expected a list of layer names"},
        {"target", "\"ghost\"", "no object with id \"ghost\""},
        {"target", "{\"ref\": \"target\", \"path\": \"Nope\"}", "no descendant \"Nope\""},
        {"target", "{\"reff\": \"target\"}", "unknown key \"reff\""},
        {"target", "5", "expected an object reference"},
        {"target", "{\"template\": \"templates/None\"}", "no template \"templates/None\""},
        {"mover", "\"holder\"", "object \"holder\" has no Mover component"},
        {"mover", "{\"ref\": \"target\", \"component\": \"Kinds\"}", "object \"target\" has no Kinds component"},
        {"mover", "{\"ref\": \"target\", \"component\": \"Nope\"}", "unknown component type \"Nope\""},
        {"counter", "\"data/Label\"", "the data asset \"data/Label\" is a Label, not a Counter"},
        {"counter", "\"data/None\"", "no asset \"data/None\""},
        {"counter", "3", "expected a data asset path"},
        {"prefab", "3", "expected a template path"},
        {"onClick", "{}", "expected a list of calls"},
        {"onClick", "[{\"target\": \"target\", \"method\": \"Stop\"}]", "call 0: \"method\" must be \"Type.Method\""},
        {"onClick", "[{\"target\": \"target\", \"method\": \"Mover.Fly\"}]", "type \"Mover\" has no registered method \"Fly\""},
        {"onClick", "[{\"target\": \"holder\", \"method\": \"Mover.Stop\"}]", "object \"holder\" has no Mover component"},
        {"onClick", "[{\"method\": \"Mover.Stop\"}]", "the call has no \"target\""},
        {"onClick", "[{\"target\": \"target\", \"method\": \"Nope.Stop\"}]", "unknown type \"Nope\""},
        {"onClick", "[{\"target\": \"target\", \"method\": \"Counter.Raise\"}]", "Counter is a data asset type"},
        {"onClick", "[{\"target\": {\"asset\": \"data/Label\"}, \"method\": \"Counter.Raise\"}]", "is not a Counter"},
        {"onClick", "[{\"target\": \"target\", \"method\": \"Mover.Gear\", \"arg\": \"2\"}]", "call 0: \"arg\": expected a whole number"},
        {"onClick", "[{\"target\": \"target\", \"method\": \"Mover.Gear\"}]", "Mover.Gear takes an int"},
        {"onClick", "[{\"target\": \"target\", \"method\": \"Mover.Stop\", \"arg\": 1}]", "Mover.Stop takes no argument"},
        {"ints", "[1, \"x\"]", "element 1: expected a whole number"},
        {"points", "{\"x\": 1}", "expected an array"},
    };
    for (const auto& c : cases) {
        // Only a fragment has to match, so text around it, such as the "call 0" prefix, may be
        // there or not. A value that is wrongly accepted gives an empty error, which contains none
        // of the fragments and so fails.
        EXPECT_THAT(Read(c.field, c.json), HasSubstr(c.error)) << c.field << " = " << c.json;
    }
}

// A refused value must not leave a field half written. In [1, "x"] the first element is good, so a
// reader that filled the list in place would leave {1} or {1, 5} behind instead of {4, 5}.
TEST_F(TypeRegistryTest, FailedReadLeavesTheFieldAsItWas) {
    kinds->count = 7;
    kinds->ints = {4, 5};
    EXPECT_NE(Read("count", "\"x\""), "");
    EXPECT_NE(Read("ints", "[1, \"x\"]"), "");
    EXPECT_EQ(kinds->count, 7);
    EXPECT_THAT(kinds->ints, ElementsAre(4, 5));
}

// An event holds calls read from JSON and listeners added in code. Reading a list may replace the
// first kind only, so one Invoke must reach both the listener and Mover.Stop.
TEST_F(TypeRegistryTest, ReadingACallListKeepsRunTimeListeners) {
    int heard = 0;
    // Captures the local `heard` by reference, so the event must not be invoked after this test's
    // body has ended.
    kinds->onClick.AddListener([&] { ++heard; });
    EXPECT_EQ(Read("onClick", "[{\"target\": \"target\", \"method\": \"Mover.Stop\"}]"), "");
    kinds->onClick.Invoke();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(targetMover->stops, 1);
}

TEST_F(TypeRegistryTest, FindsTypesByNameAndByObject) {
    const TypeRegistry& reg = TypeRegistry::Global();
    // ASSERT, because the next line uses the pointer.
    ASSERT_NE(reg.Find("Mover"), nullptr);
    EXPECT_EQ(reg.Find("Mover")->kind, TypeRegistry::Kind::Component);
    EXPECT_EQ(reg.Find("Counter")->kind, TypeRegistry::Kind::DataAsset);
    EXPECT_EQ(reg.Find("Nope"), nullptr);
    EXPECT_NE(reg.Find("Transform"), nullptr);  // core types are always there
    // Looks the type up from the object itself and must give the same entry as the lookup by name,
    // not an equal copy.
    EXPECT_EQ(reg.FindFor(*targetMover), reg.Find("Mover"));
    EXPECT_EQ(reg.NameOf(*counter), "Counter");
    auto* stray = holder->AddComponent<Unregistered>();
    EXPECT_EQ(reg.FindFor(*stray), nullptr);
    // With no registered name to give, NameOf falls back to text that contains the C++ type's
    // name; the rest of that text is left open.
    EXPECT_THAT(reg.NameOf(*stray), HasSubstr("Unregistered"));
    EXPECT_EQ(reg.FindByType(typeid(Derived))->name, "Derived");
}

TEST_F(TypeRegistryTest, SubclassInheritsBaseFieldsAndMethods) {
    const TypeRegistry& reg = TypeRegistry::Global();
    const TypeRegistry::TypeInfo& derived = *reg.Find("Derived");
    std::vector<std::string> names;
    // The base type's fields come first, then the type's own, and ElementsAre checks that order
    // too.
    for (const auto* f : reg.AllFields(derived)) names.push_back(f->name);
    EXPECT_THAT(names, ElementsAre("baseValue", "own"));

    auto* d = holder->AddComponent<Derived>();
    std::string error;
    // "baseValue" is found through Derived and then read into a Derived object, so the field's
    // reader has to work on the subclass.
    ASSERT_TRUE(reg.FindField(derived, "baseValue")->read(*d, Json(12), ctx, error)) << error;
    EXPECT_EQ(d->baseValue, 12);

    std::function<void(Object&)> call;
    // BindMethod checks the object against the named type and puts a callable into `call`. The
    // object is passed again when calling.
    ASSERT_TRUE(reg.BindMethod(d, "Derived", "Ping", call, error)) << error;
    call(*d);
    // Naming the base type works for the same object as well. Both calls count on one member,
    // hence 2 pings.
    ASSERT_TRUE(reg.BindMethod(d, "Base", "Ping", call, error)) << error;
    call(*d);
    EXPECT_EQ(d->pings, 2);
    // A Base is not a Derived.
    auto* b = holder->AddComponent<Base>();
    // The type check goes one way only: a Derived passes as a Base, but not the reverse. The
    // refusal must also fill `error`, which the next line reads.
    EXPECT_FALSE(reg.BindMethod(b, "Derived", "Ping", call, error));
    EXPECT_THAT(error, HasSubstr("is not a Derived"));
}

TEST_F(TypeRegistryTest, ConflictingRegistrationsAreRefused) {
    // Has to exist before the registrations below, so that it collects the errors they log.
    ErrorCapture log;
    // A registry of its own keeps these conflicts out of the global one, which the other tests
    // share.
    TypeRegistry reg;
    reg.Component<Mover>("Mover").Field("speed", &Mover::speed);
    // A refused registration still returns something that Method can be chained on. What is added
    // there must not end up on the real Mover, which is checked below by looking for "Stop".
    reg.Component<Impostor>("Mover").Method("Stop", [](Impostor&) {});  // name taken: refused, harmless
    reg.Component<Mover>("Runner");                                     // C++ type taken: refused
    // The first registration wins and keeps its C++ type.
    EXPECT_EQ(reg.Find("Mover")->cppType, std::type_index(typeid(Mover)));
    EXPECT_EQ(reg.Find("Runner"), nullptr);
    EXPECT_EQ(reg.FindMethod(*reg.Find("Mover"), "Stop"), nullptr);
    // Checked before indexing. The errors follow the order of the refusals: first the taken name,
    // then the taken type.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_THAT(log.errors[0], HasSubstr("\"Mover\" is already registered"));
    EXPECT_THAT(log.errors[1], HasSubstr("already registered as \"Mover\""));
}

// Registers the same types twice and expects the counts of a single pass. If entries were
// appended, Mover would have 2 fields and 4 methods instead of 1 and 2. Derived's 2 fields are the
// inherited "baseValue" and its own "own".
TEST_F(TypeRegistryTest, RegisteringAgainReplacesInsteadOfDuplicating) {
    TypeRegistry reg;
    RegisterTestTypes(reg);
    RegisterTestTypes(reg);
    EXPECT_EQ(reg.AllFields(*reg.Find("Mover")).size(), 1u);
    EXPECT_EQ(reg.Find("Mover")->methods.size(), 2u);
    EXPECT_EQ(reg.AllFields(*reg.Find("Derived")).size(), 2u);
}

TEST_F(TypeRegistryTest, PropertiesGoThroughTheirSetter) {
    // `sets` tells the two ways of writing apart: storing straight into `value` would also give
    // 0.75 but leave `sets` at 0.
    struct Gauge : Component {
        float value = 0;
        int sets = 0;
        void SetValue(float v) {
            value = v;
            ++sets;
        }
    };
    TypeRegistry reg;
    // A property is registered as a getter and a setter instead of a member pointer, so reading
    // JSON into it has to go through SetValue.
    reg.Component<Gauge>("Gauge").Property<float>(
        "value", [](const Gauge& g) { return g.value; }, [](Gauge& g, float v) { g.SetValue(v); });
    auto* g = holder->AddComponent<Gauge>();
    std::string error;
    ASSERT_TRUE(reg.FindField(*reg.Find("Gauge"), "value")->read(*g, Json(0.75), ctx, error));
    EXPECT_FLOAT_EQ(g->value, 0.75f);
    EXPECT_EQ(g->sets, 1);
}

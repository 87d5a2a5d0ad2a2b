// Scene files: a good scene with references, template instances and shared data assets, and
// every kind of bad input failing cleanly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/storage/StorageTestTypes.h"

using namespace engine;
using namespace storetest;
using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

class SceneFileTest : public StorageFixture {
protected:
    // EXPECT_NE records a failure but does not leave the function, and ASSERT_NE cannot be used in
    // one that returns a value. The result can therefore be null, and each caller must assert on
    // it before using it.
    Scene* LoadGood() {
        Scene* s = SceneManager::LoadSceneNow("Good");
        EXPECT_NE(s, nullptr) << AllErrors();
        return s;
    }
    // The path is resolved from go's transform, so it starts below go and does not include go's
    // own name. A path that finds nothing gives null instead of failing here; go itself must not
    // be null.
    static GameObject* Child(GameObject* go, const std::string& path) {
        Transform* t = go->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
};

// For positions and other values that went through transform arithmetic, where float rounding
// would break an exact comparison. Values that are only copied from a file are compared with ==
// elsewhere.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST_F(SceneFileTest, GoodSceneBuildsEveryObjectInFileOrder) {
    Scene* s = LoadGood();
    ASSERT_NE(s, nullptr);
    std::vector<std::string> roots;
    for (GameObject* g : s->GetRootGameObjects()) roots.push_back(g->name);
    // ElementsAre checks both the count and the order, so an extra root, a missing one or a child
    // such as "Pin A" left at the top level fails here too.
    EXPECT_THAT(roots, ::testing::ElementsAre("Manager", "Board", "Ball A", "Ball", "Cup"));
    EXPECT_TRUE(errors.empty()) << AllErrors();

    GameObject* board = s->FindRoot("Board");
    // The expected index is looked up by name, so the test keeps working if the layer is moved to
    // another index.
    EXPECT_EQ(board->layer, Layers::NameToLayer("Multiplyer"));
    ExpectNear(board->transform()->position(), {0, -2, 0});
    EXPECT_NEAR(board->transform()->eulerAngles().z, 15.0f, 1e-3f);
    EXPECT_EQ(board->transform()->localScale(), Vector3(2, 2, 2));

    GameObject* pinA = Child(board, "Pin A");
    GameObject* pinB = Child(board, "Pin B");
    ASSERT_TRUE(pinA && pinB);
    EXPECT_EQ(pinA->tag, "Pin");
    // The expected point is computed through the board, which is moved, turned by 15 degrees and
    // scaled by 2. Comparing local positions would not show that the pin was really attached under
    // those settings.
    ExpectNear(pinA->transform()->position(), board->transform()->TransformPoint({-1, 0, 0}));
    // 0.2 differs from the 0.1 that Pin's initializer gives, so this value can only have come from
    // the file.
    EXPECT_FLOAT_EQ(pinA->GetComponent<Pin>()->radius, 0.2f);
    EXPECT_EQ(pinA->GetComponent<Pin>()->color, Color::FromBytes(255, 128, 0));
    // The object's active flag and the component's enabled flag are separate settings, so each is
    // checked by itself.
    EXPECT_FALSE(pinB->activeSelf());
    EXPECT_FALSE(pinB->GetComponent<Pin>()->enabled());
    EXPECT_FLOAT_EQ(pinB->GetComponent<Pin>()->radius, 0.1f);  // default kept when the file says nothing
}

TEST_F(SceneFileTest, ReferencesResolveToObjectsOfTheFile) {
    Scene* s = LoadGood();
    ASSERT_NE(s, nullptr);
    auto* manager = s->FindRoot("Manager")->GetComponent<Manager>();
    ASSERT_NE(manager, nullptr);
    // References are compared by address: the handle must lead to the very object in the scene,
    // not to an equal one.
    EXPECT_EQ(manager->board.get(), s->FindRoot("Board"));
    // The handle is typed to a component, so it has to end at the Ball on the object, not at the
    // object.
    EXPECT_EQ(manager->firstBall.get(), s->FindRoot("Ball A")->GetComponent<Ball>());
    // Into a template instance, by the instance's id and a path under it.
    EXPECT_EQ(manager->firstTrail.get(), Child(s->FindRoot("Ball A"), "Trail")->GetComponent<Tint>());
    // The template field names the stored template, not an instance of it.
    ASSERT_TRUE(manager->ballTemplate);
    EXPECT_EQ(manager->ballTemplate.path(), "templates/Ball");
    // The stored template lives in the asset database's own scene, which is how it is told apart
    // from the instances in the loaded scene.
    EXPECT_EQ(manager->ballTemplate.root()->scene(), AssetDatabase::Current()->templateScene());
    EXPECT_TRUE(manager->fieldsAtAwake);  // Awake ran after the fields were set

    // Gets the shared instance that the scene's event list also calls. If loading gave a second
    // copy, raised would still be 0 after Invoke.
    auto event = AssetDatabase::LoadAsset<GameEventAsset>("data/StartEvent");
    ASSERT_NE(event, nullptr);
    // One Invoke has to reach two different kinds of target: the Begin method of the Manager
    // component and the Raise method of the data asset. Each counter must go up exactly once.
    manager->onStart.Invoke();
    EXPECT_EQ(manager->begins, 1);
    EXPECT_EQ(event->raised, 1);
}

TEST_F(SceneFileTest, DataAssetIsOneInstanceSharedByEveryUser) {
    Scene* s = LoadGood();
    ASSERT_NE(s, nullptr);
    auto* manager = s->FindRoot("Manager")->GetComponent<Manager>();
    GameObject* board = s->FindRoot("Board");
    auto* pinA = Child(board, "Pin A")->GetComponent<Pin>();
    auto* pinB = Child(board, "Pin B")->GetComponent<Pin>();
    // Must be checked first: the comparisons below would also pass if every user's counter were
    // null.
    ASSERT_NE(manager->counter, nullptr);
    EXPECT_EQ(pinA->counter, manager->counter);
    EXPECT_EQ(pinB->counter, manager->counter);  // named with ".json": still the same asset
    EXPECT_EQ(manager->settings->ballLimit, manager->counter);  // reached through another asset too
    EXPECT_EQ(AssetDatabase::LoadAsset<IntVariable>("data/BallLimit"), manager->counter);
    // RuntimeValue is not a registered field. The 30 is the file's InitialValue, copied over by
    // OnAfterLoad.
    EXPECT_EQ(manager->counter->RuntimeValue, 30);
    // The hook ran once although several objects and another asset name this one, so the file was
    // not loaded again for each user.
    EXPECT_EQ(manager->counter->afterLoads, 1);
    EXPECT_FLOAT_EQ(manager->settings->goalScore, 75.5f);

    // Every user sees a change.
    pinA->counter->RuntimeValue = 3;
    EXPECT_EQ(manager->settings->ballLimit->RuntimeValue, 3);
}

TEST_F(SceneFileTest, TemplateInstancesGetTheirOverridesAndTheirOwnObjects) {
    Scene* s = LoadGood();
    ASSERT_NE(s, nullptr);
    GameObject* a = s->FindRoot("Ball A");
    GameObject* b = s->FindRoot("Ball");
    ASSERT_TRUE(a && b);
    auto* ballA = a->GetComponent<Ball>();
    auto* ballB = b->GetComponent<Ball>();
    ASSERT_TRUE(ballA && ballB);

    // Root settings from the template, then the instance's own.
    EXPECT_EQ(a->tag, "Ball");
    EXPECT_EQ(a->layer, Layers::NameToLayer("Ball"));
    // Ball A ends at z 0 while the other instance sits at z -1, so the override did not keep the
    // template's z for itself.
    EXPECT_EQ(a->transform()->localPosition(), Vector3(3, 4, 0));  // the whole position is overridden
    EXPECT_EQ(b->transform()->localPosition(), Vector3(0, 0, -1));
    EXPECT_EQ(a->transform()->localScale(), Vector3(0.5f, 0.5f, 1));

    // Field overrides on the root and on a child by path.
    EXPECT_FLOAT_EQ(ballA->speed, 5.0f);
    // Ball has no speed override, so a value of 5 here would mean that the change for Ball A had
    // leaked into the template or into the other instance.
    EXPECT_FLOAT_EQ(ballB->speed, 1.0f);
    EXPECT_EQ(ballA->target.get(), s->FindRoot("Board"));  // an override may name the scene's objects
    EXPECT_FALSE(ballB->target);
    GameObject* trailA = Child(a, "Trail");
    GameObject* trailB = Child(b, "Trail");
    ASSERT_TRUE(trailA && trailB);
    EXPECT_FALSE(trailA->activeSelf());
    EXPECT_TRUE(trailB->activeSelf());
    EXPECT_EQ(trailA->GetComponent<Tint>()->color, Color::green());
    EXPECT_EQ(trailB->GetComponent<Tint>()->color, Color::FromBytes(255, 255, 255, 128));

    // References inside the template point into each instance.
    EXPECT_EQ(ballA->trail.get(), trailA);
    EXPECT_EQ(ballB->trail.get(), trailB);
    EXPECT_EQ(ballA->self.get(), ballA);
    EXPECT_EQ(ballA->tint.get(), trailA->GetComponent<Tint>());
    // Ball::Awake tests only whether the handle leads to an object. The trail is inactive in this
    // instance, but it exists, so the result is still true.
    EXPECT_TRUE(ballA->trailAtAwake);
    EXPECT_TRUE(ballA->awoken);
    EXPECT_FALSE(trailA->GetComponent<Tint>()->awoken);  // inactive by override: not woken
}

TEST_F(SceneFileTest, NestedTemplateInstancesAndTemplateFields) {
    Scene* s = LoadGood();
    ASSERT_NE(s, nullptr);
    GameObject* cup = s->FindRoot("Cup");
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->transform()->localPosition(), Vector3(0, 8, 0));  // object form: only y
    GameObject* loaded = Child(cup, "Loaded");
    ASSERT_NE(loaded, nullptr);
    auto* ball = loaded->GetComponent<Ball>();
    // Loaded is a Ball instance inside the Cup template, so this value shows that overrides
    // written in a template file apply to the instances nested in it.
    EXPECT_FLOAT_EQ(ball->speed, 9.0f);
    EXPECT_EQ(ball->trail.get(), Child(loaded, "Trail"));
    EXPECT_TRUE(ball->awoken);

    const ObjectTemplate ballTemplate = AssetDatabase::LoadTemplate("templates/Ball");
    EXPECT_EQ(cup->GetComponent<Spawner>()->prefab, ballTemplate);
    // Ball is copied twice and named by fields: read once and kept. Cup is copied once: read
    // straight into the scene, so no template object of it is kept.
    EXPECT_EQ(AssetDatabase::Current()->templateCount(), 1);
    EXPECT_TRUE(AssetDatabase::Current()->HasTemplate("templates/Ball"));
    EXPECT_FALSE(AssetDatabase::Current()->HasTemplate("templates/Cup"));
    // Looks at the objects themselves as well, so objects left behind by the straight read are
    // found even when no template is recorded for them.
    for (GameObject* g : AssetDatabase::Current()->templateScene()->AllObjects()) EXPECT_NE(g->name, "Cup");
}

TEST_F(SceneFileTest, ACopyReadStraightIntoTheSceneMatchesACopyOfTheTemplate) {
    Scene* s = LoadGood();
    ASSERT_NE(s, nullptr);
    GameObject* straight = s->FindRoot("Cup");
    ASSERT_NE(straight, nullptr);
    // The scene has to be loaded before this call. At that point no Cup template is kept, so the
    // scene's Cup came by the direct route, and this call then provides the template for the
    // second copy.
    const ObjectTemplate cup = AssetDatabase::LoadTemplate("templates/Cup");
    ASSERT_TRUE(cup) << AllErrors();
    // The position is the one the scene gives its own Cup, (0, 8, 0), so a single check in the
    // loop fits both copies.
    GameObject* cloned = cup.Instantiate({0, 8, 0}, Quaternion::identity());
    ASSERT_NE(cloned, nullptr);
    for (GameObject* copy : {straight, cloned}) {
        // The loop body is the same for both copies, so the trace is what tells in a failure
        // message which of them was wrong.
        SCOPED_TRACE(copy == straight ? "read straight" : "cloned");
        // Instantiate is given no scene, so the clone has to land in the loaded one, not in the
        // scene that holds the templates.
        EXPECT_EQ(copy->scene(), s);
        EXPECT_EQ(copy->transform()->position(), Vector3(0, 8, 0));
        EXPECT_EQ(copy->GetComponent<Spawner>()->prefab, AssetDatabase::LoadTemplate("templates/Ball"));
        EXPECT_TRUE(copy->GetComponent<Spawner>()->awoken);
        GameObject* loaded = Child(copy, "Loaded");
        ASSERT_NE(loaded, nullptr);
        auto* ball = loaded->GetComponent<Ball>();
        EXPECT_FLOAT_EQ(ball->speed, 9.0f);
        EXPECT_EQ(ball->trail.get(), Child(loaded, "Trail"));  // into this copy, not the template
        // Self must be the component of this very copy. In the clone, a handle that was copied but
        // not remapped would still name the template's Ball.
        EXPECT_EQ(ball->self.get(), ball);
        EXPECT_TRUE(ball->trailAtAwake);
    }
}

TEST_F(SceneFileTest, ATemplateThatNamesItselfCanBeCopiedStraightIntoAScene) {
    Scene* s = SceneManager::LoadSceneNow("OneSpawner");
    ASSERT_NE(s, nullptr) << AllErrors();
    GameObject* copy = s->FindRoot("Spawn Point");
    ASSERT_NE(copy, nullptr);
    // Its own file named by a field is the template proper, read for it, as a clone would keep.
    const ObjectTemplate t = AssetDatabase::LoadTemplate("templates/Spawner");
    ASSERT_TRUE(t);
    EXPECT_EQ(copy->GetComponent<Spawner>()->prefab, t);
    // The copy in the scene must not double as the stored template: changing or destroying the
    // copy would then change what later instances are made from.
    EXPECT_NE(t.root(), copy);
    // The template's own field leads back to the template, so the self-reference ends there
    // instead of producing another level of copies.
    EXPECT_EQ(t.root()->GetComponent<Spawner>()->prefab, t);
}

TEST_F(SceneFileTest, TemplateObjectsNeverWake) {
    Scene* s = LoadGood();
    ASSERT_NE(s, nullptr);
    // Gives a late Awake or Start several frames in which to happen, so the checks below do not
    // pass merely because no frame has run yet.
    engine.RunFrames(5);
    const ObjectTemplate t = AssetDatabase::LoadTemplate("templates/Ball");
    GameObject* root = t.root();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->activeSelf());
    // The root's own flag stays true, as the file has it, while the hierarchy makes it inactive.
    // That keeps the template asleep without changing the flag its instances are copied from.
    EXPECT_FALSE(root->activeInHierarchy());
    EXPECT_FALSE(root->GetComponent<Ball>()->awoken);
    EXPECT_FALSE(root->GetComponent<Ball>()->started());
    EXPECT_EQ(root->scene()->name(), "Templates");
    // The scene with the templates must not be listed by SceneManager, or code that walks the
    // loaded scenes would come across template objects.
    for (int i = 0; i < SceneManager::sceneCount(); ++i) EXPECT_NE(SceneManager::GetSceneAt(i), root->scene());
    // Scene queries see the instance, never the template.
    EXPECT_EQ(GameObject::Find("Ball"), s->FindRoot("Ball"));
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Ball").size(), 3u);  // Ball A, Ball, Cup/Loaded
}

TEST_F(SceneFileTest, TemplateInstantiatedAtRunTime) {
    Scene* s = LoadGood();
    ASSERT_NE(s, nullptr);
    auto* manager = s->FindRoot("Manager")->GetComponent<Manager>();
    // The position given here replaces the root's own one, so the copy is expected at z 0 although
    // the scene's plain Ball instance has z -1.
    GameObject* copy = manager->ballTemplate.Instantiate({1, 1, 0}, Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->scene(), s);
    auto* ball = copy->GetComponent<Ball>();
    EXPECT_TRUE(ball->awoken);
    EXPECT_TRUE(ball->trailAtAwake);  // woken after its fields were copied
    EXPECT_EQ(ball->trail.get(), Child(copy, "Trail"));
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 1, 0));
}

TEST_F(SceneFileTest, SceneLoadsByNameAtTheEndOfTheFrame) {
    SceneManager::LoadScene("Good");
    // LoadScene only asks for the load, which happens at the end of a frame, so one frame has to
    // run before the scene can be looked up.
    engine.Frame(1.0f / 60.0f);
    ASSERT_NE(SceneManager::GetSceneByName("Good"), nullptr) << AllErrors();
    EXPECT_NE(GameObject::Find("Manager"), nullptr);
    // Loading the scene again reads the same shared assets.
    auto counter = GameObject::Find("Manager")->GetComponent<Manager>()->counter;
    // The local shared_ptr keeps the asset alive across the reload. An equal pointer afterwards is
    // therefore the same asset, not a new one that happens to have the old address.
    SceneManager::LoadScene("Good");
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(GameObject::Find("Manager")->GetComponent<Manager>()->counter, counter);
    // Still 1 after two scene loads: the second load took the asset from the cache and did not run
    // OnAfterLoad again.
    EXPECT_EQ(counter->afterLoads, 1);
}

TEST_F(SceneFileTest, SelfReferencingTemplateKeepsPointingAtItself) {
    const ObjectTemplate t = AssetDatabase::LoadTemplate("templates/Spawner");
    ASSERT_TRUE(t) << AllErrors();
    EXPECT_EQ(t.root()->GetComponent<Spawner>()->prefab, t);
    // This test loads no scene file, so it makes an empty scene for the copy to go into.
    SceneManager::CreateScene("Play");
    GameObject* copy = t.Instantiate();
    EXPECT_EQ(copy->GetComponent<Spawner>()->prefab, t);  // the template, not the copy
}

// ---- bad input ----

struct BadCase {
    // Serves as the scene to load, as part of the expected summary line and as the test's name. It
    // must therefore be unique and hold only characters that GoogleTest allows in a name.
    const char* scene;
    // Every one of these must occur in the first error logged, in any order. Texts that appear
    // only in a later line do not count.
    std::vector<const char*> mentions;
};

class SceneFileErrorTest : public StorageFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneFileErrorTest, FailsCleanlyWithAnErrorNamingFileObjectAndField) {
    const BadCase& c = GetParam();
    // A good scene is loaded first so that the failing load has something it could damage.
    ASSERT_NE(SceneManager::LoadSceneNow("Base"), nullptr) << AllErrors();
    // Base may wake components of its own, so the checks compare with this number instead of with
    // 0.
    const int awakes = AwakeCount();
    // Without this, errors.front() below could be a line from loading Base instead of the first
    // one about the bad file.
    errors.clear();

    // Additive is essential: a load that replaces the current scene could remove Base by design,
    // and the checks for an untouched old scene would mean nothing.
    EXPECT_EQ(SceneManager::LoadSceneNow(c.scene, LoadSceneMode::Additive), nullptr);
    // The scene is dropped, nothing of it stays, nothing of it woke; the old scene is untouched.
    EXPECT_EQ(SceneManager::GetSceneByName(c.scene), nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
    EXPECT_NE(GameObject::Find("Base Object"), nullptr);
    EXPECT_EQ(AwakeCount(), awakes);
    // Only complete templates stay in the holder: none of the broken or looping ones.
    for (GameObject* g : AssetDatabase::Current()->templateScene()->AllObjects()) {
        // Only names listed here are looked for. A new case with a broken or looping template
        // needs its object names added, or leftovers from it go unnoticed.
        for (const char* partial : {"Broken", "Part", "A", "B", "Deeper"}) EXPECT_NE(g->name, partial);
    }

    // Has to be an ASSERT, because calling front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(errors.empty());
    const std::string& message = errors.front();
    for (const char* m : c.mentions) EXPECT_THAT(message, HasSubstr(m));
    // The summary line is searched for in all errors, since the first one is the detailed message
    // about the cause.
    EXPECT_THAT(AllErrors(), HasSubstr("Scene \"" + std::string(c.scene) + "\" failed to load"));
    // An object that was dropped but still queued to wake would show up only once frames run, so
    // the count is compared again afterwards.
    engine.RunFrames(2);
    EXPECT_EQ(AwakeCount(), awakes);
}

// Each case runs as a separate test named after its scene. The object part of a message is a path,
// such as 'Board/Peg' for a child, and an object without a name appears by number, as in
// '#1/Leaf'. The loop case expects the whole chain, LoopA to LoopB and back to LoopA, so that the
// reader can see where it closes.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, SceneFileErrorTest,
    ::testing::Values(
        BadCase{"BadJson", {"scenes/BadJson.json", "line 4", "parse error"}},
        BadCase{"NotAnObject", {"scenes/NotAnObject.json", "must be an object"}},
        BadCase{"NoSuchScene", {"scenes/NoSuchScene.json", "scene file not found"}},
        BadCase{"UnknownComponent", {"scenes/UnknownComponent.json", "object 'Board/Peg'", "unknown component type \"Pinn\""}},
        BadCase{"UnknownField", {"scenes/UnknownField.json", "object 'Ball'", "component 'Ball'", "field 'sped'",
                                 "unknown field", "speed"}},
        BadCase{"WrongType", {"scenes/WrongType.json", "object 'Board/Peg'", "component 'Pin'", "field 'radius'",
                              "expected a number, got string \"big\""}},
        BadCase{"DanglingRef", {"scenes/DanglingRef.json", "object 'Manager'", "field 'board'",
                                "no object with id \"ghost\""}},
        BadCase{"WrongComponentRef", {"scenes/WrongComponentRef.json", "field 'firstBall'", "has no Ball component"}},
        BadCase{"MissingAsset", {"scenes/MissingAsset.json", "field 'counter'", "data/Missing", "data asset file not found"}},
        BadCase{"MissingTemplate", {"scenes/MissingTemplate.json", "object 'Spawn'", "templates/Missing", "template file not found"}},
        BadCase{"TemplateLoop", {"scenes/TemplateLoop.json", "object 'Loop'", "includes itself",
                                 "templates/LoopA -> templates/LoopB -> templates/LoopA"}},
        BadCase{"BadLayer", {"scenes/BadLayer.json", "object 'Odd'", "layer", "no layer is called \"Balls\""}},
        BadCase{"BadOverridePath", {"scenes/BadOverridePath.json", "object 'Ball X'", "override \"Trial\"",
                                    "has no object at path \"Trial\""}},
        BadCase{"BadOverrideField", {"scenes/BadOverrideField.json", "object 'Ball X'", "override \"Trail\"",
                                     "component 'Tint'", "field 'color'", "expected a colour"}},
        BadCase{"BadTemplateField", {"scenes/BadTemplateField.json", "object 'Holder'", "templates/BrokenField.json",
                                     "object 'Broken/Part'", "field 'speed'", "expected a number"}},
        BadCase{"BadAssetField", {"scenes/BadAssetField.json", "field 'settings'", "data/BadField.json",
                                  "field 'InitialValue'", "expected a whole number"}},
        BadCase{"DuplicateId", {"scenes/DuplicateId.json", "object 'Two'", "id \"x\" is already used"}},
        BadCase{"AssetAsComponent", {"scenes/AssetAsComponent.json", "object 'Var'", "is a data asset type"}},
        BadCase{"UnknownKey", {"scenes/UnknownKey.json", "object 'Typo'", "unknown key \"compnents\""}},
        BadCase{"UnnamedObject", {"scenes/UnnamedObject.json", "object '#1/Leaf', layer",
                                  "expected a layer name or an index 0..31, got number 99"}}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.scene); });

TEST_F(SceneFileTest, FailedTextLoadLeavesTheSceneAsItWas) {
    Scene* s = SceneManager::CreateScene("Play");
    // An object that was there before the load, to show that undoing a failed load removes only
    // what that load added.
    GameObject::Create("Already", s);
    std::string error;
    // The valid object "New" comes before the faulty one. A loader that added objects as it went
    // and simply stopped at the error would leave "New" behind, and the root count would be 2
    // instead of 1.
    const char* text = R"({"objects": [{"name": "New"}, {"name": "Bad", "components": [{"type": "Nope"}]}]})";
    // The text comes from memory; "inline.json" is the name the error message must give as its
    // source.
    EXPECT_FALSE(SceneFile::LoadText(*s, text, "inline.json", &error));
    EXPECT_THAT(error, AllOf(HasSubstr("inline.json"), HasSubstr("object 'Bad'"), HasSubstr("\"Nope\"")));
    ASSERT_EQ(s->rootCount(), 1);
    EXPECT_EQ(s->GetRootGameObjects()[0]->name, "Already");
    // The same scene must still accept a good load after the failed one: one root from before plus
    // one new root makes 2.
    EXPECT_TRUE(SceneFile::LoadText(*s, R"({"objects": [{"name": "New"}]})", "inline.json", &error));
    EXPECT_EQ(s->rootCount(), 2);
}

TEST_F(SceneFileTest, FailedLoadOfADataAssetCachesNothing) {
    EXPECT_EQ(SceneManager::LoadSceneNow("BadAssetField"), nullptr);
    // The count covers every asset, so neither the asset with the bad field nor anything else read
    // on the way may stay cached. A broken asset left there would be handed to the next user as if
    // it were complete.
    EXPECT_EQ(AssetDatabase::Current()->assetCount(), 0);
}

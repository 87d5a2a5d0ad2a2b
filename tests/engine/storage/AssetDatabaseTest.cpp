// Data asset files and template files read through the asset database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/storage/StorageTestTypes.h"

using namespace engine;
using namespace storetest;
using ::testing::HasSubstr;

namespace {
// The empty subclass gives these tests a suite name of their own over StorageFixture. The tests
// rely on a running engine with an empty asset database at the start of each one, since the counts
// below are exact.
class AssetDatabaseTest : public StorageFixture {};
}  // namespace

TEST_F(AssetDatabaseTest, AssetIsReadOnceAndShared) {
    auto a = AssetDatabase::LoadAsset<IntVariable>("data/BallLimit");
    ASSERT_NE(a, nullptr) << AllErrors();
    EXPECT_EQ(a->InitialValue, 30);
    EXPECT_EQ(a->RuntimeValue, 30);  // OnAfterLoad ran
    EXPECT_EQ(a->assetPath(), "data/BallLimit");
    EXPECT_EQ(a->name(), "BallLimit");
    // The changed value marks this one instance. Reading 7 again after two more loads shows that
    // neither load built a new object or reset RuntimeValue to 30.
    a->RuntimeValue = 7;
    EXPECT_EQ(AssetDatabase::LoadAsset<IntVariable>("data/BallLimit"), a);
    // The name with its extension must reach the same cache entry as the name without it; two
    // entries would make assetCount() 2 at the end.
    EXPECT_EQ(AssetDatabase::LoadAsset<IntVariable>("data/BallLimit.json"), a);
    EXPECT_EQ(a->RuntimeValue, 7);
    EXPECT_EQ(a->afterLoads, 1);
    EXPECT_EQ(AssetDatabase::Current()->assetCount(), 1);
}

TEST_F(AssetDatabaseTest, AssetsNamingAssetsShareThem) {
    auto level = AssetDatabase::LoadAsset<LevelSettings>("data/Level1");
    ASSERT_NE(level, nullptr) << AllErrors();
    EXPECT_FLOAT_EQ(level->goalScore, 75.5f);
    // Pointer equality shows that the field was filled through the same cache a direct load uses,
    // not with a private copy.
    EXPECT_EQ(level->ballLimit, AssetDatabase::LoadAsset<IntVariable>("data/BallLimit"));
    // OnAfterLoad must run for an asset pulled in by a field too; RuntimeValue gets its 30 there.
    EXPECT_EQ(level->ballLimit->RuntimeValue, 30);
}

TEST_F(AssetDatabaseTest, AssetsNamingEachOtherInALoopAreRefused) {
    std::string error;
    EXPECT_EQ(AssetDatabase::LoadAsset("data/PingA", &error), nullptr);
    // The chain begins at the requested path and ends where that path comes up again, so the
    // reader sees the whole circle.
    EXPECT_THAT(error, HasSubstr("data assets name each other in a loop (data/PingA -> data/PingB -> data/PingA)"));
    EXPECT_THAT(error, HasSubstr("data/PingA.json: field 'other'"));
    // Neither half of the loop may stay cached, or a later load would hand out an asset whose
    // field was never filled.
    EXPECT_EQ(AssetDatabase::Current()->assetCount(), 0);
}

TEST_F(AssetDatabaseTest, FreshEngineReadsFreshAssets) {
    // The value 1 tells the first engine's instance apart: if the second engine were given it,
    // RuntimeValue would read 1 and not 30.
    AssetDatabase::LoadAsset<IntVariable>("data/BallLimit")->RuntimeValue = 1;
    // A weak pointer watches the old asset without keeping it alive. The comparison below holds
    // whether the old asset is still there or gone, because fresh is known not to be null by then.
    std::weak_ptr<IntVariable> old = AssetDatabase::LoadAsset<IntVariable>("data/BallLimit");
    {
        Engine second;  // the current engine now
        auto fresh = AssetDatabase::LoadAsset<IntVariable>("data/BallLimit");
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->RuntimeValue, 30);
        EXPECT_NE(fresh, old.lock());
    }
}

TEST_F(AssetDatabaseTest, BadAssetFilesFailWithTheFileAndField) {
    const struct {
        const char* path;
        // Each piece must be found in the one message. For data/UsesBad that is the field of the
        // outer file as well as the file and field of the asset it names, so the real cause shows
        // through one level of reference.
        std::vector<const char*> mentions;
    } cases[] = {
        {"data/Nope", {"data/Nope", "data asset file not found", "resources root"}},
        {"data/Malformed", {"data/Malformed.json", "line 1", "parse error"}},
        {"data/BadField", {"data/BadField.json", "field 'InitialValue'", "expected a whole number, got string \"many\""}},
        {"data/UnknownType", {"data/UnknownType.json", "unknown data asset type \"Potion\""}},
        {"data/RefersObject", {"data/RefersObject.json", "field 'marker'", "cannot refer to scene objects"}},
        {"data/WrongAssetType", {"data/WrongAssetType.json", "field 'ballLimit'",
                                 "\"data/StartEvent\" is a GameEventAsset, not a IntVariable"}},
        {"data/UsesBad", {"data/UsesBad.json", "field 'ballLimit'", "data/BadField.json", "field 'InitialValue'"}},
    };
    for (const auto& c : cases) {
        // The log is emptied for each case because its size is compared with exactly 1 below.
        errors.clear();
        std::string error;
        EXPECT_EQ(AssetDatabase::LoadAsset(c.path, &error), nullptr) << c.path;
        for (const char* m : c.mentions) EXPECT_THAT(error, HasSubstr(m)) << c.path;
        // This has to be an ASSERT: the next line indexes errors[0], which an empty log does not
        // have.
        ASSERT_EQ(errors.size(), 1u) << c.path;  // logged once
        EXPECT_EQ(errors[0], error);
    }
    // A failed read leaves nothing cached, not even the assets it pulled in (StartEvent was complete).
    EXPECT_EQ(AssetDatabase::Current()->assetCount(), 0);
}

TEST_F(AssetDatabaseTest, TypedLoadRefusesAnotherType) {
    std::string error;
    // The file reads well but holds an IntVariable, so the typed load gives null and a message
    // rather than a pointer of the wrong type.
    EXPECT_EQ(AssetDatabase::LoadAsset<LevelSettings>("data/BallLimit", &error), nullptr);
    EXPECT_THAT(error, HasSubstr("\"data/BallLimit\" is not of the requested type"));
    EXPECT_NE(AssetDatabase::LoadAsset<IntVariable>("data/BallLimit"), nullptr);  // the asset itself is fine
}

TEST_F(AssetDatabaseTest, TemplateIsReadOnceIntoTheHiddenHolder) {
    const ObjectTemplate a = AssetDatabase::LoadTemplate("templates/Ball");
    ASSERT_TRUE(a) << AllErrors();
    EXPECT_EQ(a.path(), "templates/Ball");
    EXPECT_EQ(AssetDatabase::LoadTemplate("templates/Ball.json"), a);
    EXPECT_EQ(AssetDatabase::Current()->templateCount(), 1);
    // The template's objects live in the database's own scene, which sceneCount() leaves out.
    EXPECT_EQ(a.root()->scene(), AssetDatabase::Current()->templateScene());
    EXPECT_EQ(SceneManager::sceneCount(), 0);  // no scene was made for it
    // Three frames give any waiting Awake its chance to run; a count of 0 shows that objects in
    // the holder are not woken.
    engine.RunFrames(3);
    EXPECT_EQ(AwakeCount(), 0);
}

TEST_F(AssetDatabaseTest, TemplatesThatIncludeThemselvesAreRefused) {
    const struct {
        const char* path;
        // The chain starts at whichever template was asked for, so LoopA and LoopB report the same
        // loop from two different ends.
        const char* chain;
    } cases[] = {
        {"templates/Self", "(templates/Self -> templates/Self)"},
        {"templates/LoopA", "(templates/LoopA -> templates/LoopB -> templates/LoopA)"},
        {"templates/LoopB", "(templates/LoopB -> templates/LoopA -> templates/LoopB)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AssetDatabase::LoadTemplate(c.path, &error)) << c.path;
        EXPECT_THAT(error, HasSubstr("includes itself")) << c.path;
        EXPECT_THAT(error, HasSubstr(c.chain)) << c.path;
    }
    EXPECT_EQ(AssetDatabase::Current()->templateCount(), 0);
    // Objects built before the loop was noticed must be taken out again; one left behind would
    // raise this above 1.
    EXPECT_EQ(AssetDatabase::Current()->templateScene()->AllObjects().size(), 1u);  // the holder only
}

TEST_F(AssetDatabaseTest, MissingTemplate) {
    std::string error;
    EXPECT_FALSE(AssetDatabase::LoadTemplate("templates/Nope", &error));
    EXPECT_THAT(error, HasSubstr("templates/Nope: template file not found"));
}

TEST_F(AssetDatabaseTest, ClearDropsTemplatesButNotTheirCopies) {
    SceneManager::CreateScene("Play");
    const ObjectTemplate t = AssetDatabase::LoadTemplate("templates/Ball");
    GameObject* copy = t.Instantiate();
    // The handle is taken before Clear() and follows the root object itself, while t stands for
    // the template. Both must turn false.
    Handle<GameObject> root(t.root());
    // Holding the old asset keeps its memory in use, so the asset read after Clear() cannot land
    // at the same address and the pointer comparison below is reliable.
    auto asset = AssetDatabase::LoadAsset<IntVariable>("data/BallLimit");
    AssetDatabase::Clear();
    EXPECT_FALSE(root);
    EXPECT_FALSE(t);
    EXPECT_TRUE(copy->IsAlive());
    EXPECT_EQ(AssetDatabase::Current()->assetCount(), 0);
    EXPECT_NE(AssetDatabase::LoadAsset<IntVariable>("data/BallLimit"), asset);  // read anew
    // Clear() must leave the database usable: the same template can be read again afterwards.
    EXPECT_TRUE(AssetDatabase::LoadTemplate("templates/Ball"));
}

// Plain TEST, not TEST_F: without the fixture no Engine exists here, so Current() is null and both
// kinds of load must fail with a message instead of using it.
TEST(AssetDatabaseWithoutEngineTest, LoadingNeedsAnEngine) {
    // The setting is static and would reach later tests, so the last line turns it back on. The
    // checks between are EXPECTs, which do not leave the body when they fail.
    Debug::SetEchoToStderr(false);
    std::string error;
    EXPECT_EQ(AssetDatabase::Current(), nullptr);
    EXPECT_EQ(AssetDatabase::LoadAsset("data/BallLimit", &error), nullptr);
    EXPECT_THAT(error, HasSubstr("no engine is running"));
    EXPECT_FALSE(AssetDatabase::LoadTemplate("templates/Ball", &error));
    EXPECT_THAT(error, HasSubstr("no engine is running"));
    Debug::SetEchoToStderr(true);
}

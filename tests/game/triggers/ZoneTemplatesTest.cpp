// The shipped zone templates: each loads, every zone in it lies on the layer "Multiplyer" with a
// trigger collider and shows its label, and a ball dropped through a copy is acted on.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/physics/Collider2D.h"
#include "engine/storage/AssetDatabase.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SceneFile.h"
#include "game/gameplay/shared/ITriggerEnterCustom.h"
#include "game/triggers/obstacles/BallObstacleBase.h"
#include "game/triggers/obstacles/BreakableBlock.h"
#include "game/triggers/obstacles/RainbowBomb.h"
#include "game/triggers/passthrough/BallModifier.h"
#include "game/triggers/passthrough/BallMultiplyer.h"
#include "game/triggers/passthrough/Blackhole.h"
#include "tests/game/triggers/ZoneBoard.h"

using namespace zonetest;

namespace {

// Loads the zone templates and the documented placements from the source assets and checks that
// they work as real zones. For each template a copy is placed at the origin, its layer, collider
// and label are checked, and then a callback from the table drops balls and checks the outcome.
// Balls and zone are cleared between cases, because all cases share one engine and one ball
// registry. The members are public since the callbacks reach the fixture through a reference.
class ZoneTemplatesTest : public ZoneBoard {
public:
    void SetUp() override {
        // The base set-up comes first: it installs the engine and registers the component types
        // that the template files are read into.
        ZoneBoard::SetUp();
        engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
    }

    /// A live copy of the template at `path`, at the origin.
    GameObject* Place(const std::string& path) {
        // A failed load is recorded here and gives null, so callers must test the result before
        // using it. The copy is activated at the end, which runs Awake on its zones.
        engine::ObjectTemplate t = engine::AssetDatabase::LoadTemplate(path);
        EXPECT_TRUE(t) << path;
        if (!t) return nullptr;
        GameObject* go = t.Instantiate(Vector3{}, engine::Quaternion::identity());
        if (go) go->SetActive(true);
        return go;
    }

    /// Drops a ball from `from` and lets it fall for `seconds`.
    Ball* Drop(const Vector3& from, float seconds = 1.2f) {
        // The ball may be back in the pool by the time this returns, for instance after a remover.
        // The pointer is then still good for IsLive, but its other state should be read only if
        // the ball is expected to survive.
        Ball* b = SpawnBall(from, /*falling=*/true);
        RunSeconds(seconds);
        return b;
    }

    // Gives the first text under the zone, or an empty string when there is none, which is also
    // how the table marks a zone without text.
    static std::string LabelOf(GameObject* zone) {
        auto* text = zone->GetComponentInChildren<engine::TextMesh>();
        return text ? text->text : std::string();
    }
};

// One row per template. An ASSERT inside check leaves only the callback, so the loop still goes on
// to destroy the zone.
struct TemplateCase {
    const char* path;
    const char* label;  // empty: the zone shows a picture, not a text
    std::function<void(ZoneTemplatesTest&, GameObject*)> check;
};

}  // namespace

TEST_F(ZoneTemplatesTest, EveryZoneTemplateLoadsAndActsOnABall) {
    // The colour checks compare material pointers, so they rely on the asset database giving out
    // the same shared material for the same path.
    auto material = [](const char* name) {
        return engine::AssetDatabase::LoadAsset<engine::Material>(std::string("Prefabs/Zones/Materials/") + name);
    };
    auto faceOf = [](Ball* b) { return b->GetComponent<engine::MeshRenderer>()->sharedMaterials()[1]; };
    // Builds the check for a multiplier. The count is captured by value because the callback runs
    // after this call has returned.
    auto multiplier = [](int n) {
        return [n](ZoneTemplatesTest& t, GameObject*) {
            t.Drop({0.0f, 2.0f, 0.0f});
            EXPECT_EQ(t.LiveBallCount(), n);
        };
    };
    auto obstacle = [](int count) {
        return [count](ZoneTemplatesTest& t, GameObject* zone) {
            auto* o = zone->GetComponent<Script::CustomTrigger::BallObstacleBase>();
            ASSERT_NE(o, nullptr);
            EXPECT_FALSE(IsLive(t.Drop({0.0f, 2.0f, 0.0f}))) << "the first ball falls in";
            // One real fall has shown that the physics reaches the obstacle; the other count - 1
            // balls are handed over directly to save time. For a count of 3 that is one drop and
            // two calls.
            for (int i = 1; i < count; ++i) o->TriggerEnterByRaycast(t.SpawnBall({}), {});
            EXPECT_TRUE(o->IsBroken());
            // The count went with the model: no "0" is left floating where the obstacle was.
            auto* text = zone->GetComponentInChildren<engine::TextMesh>(true);
            // The search above passes true to include inactive objects, since the text is expected
            // to be hidden by now and would otherwise not be found.
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text, "0");
            EXPECT_FALSE(text->gameObject()->activeInHierarchy());
            o->Init();
            EXPECT_EQ(LabelOf(zone), std::to_string(count)) << "shown again, full, when re-armed";
        };
    };
    // The rows marked [&] use the helper lambdas above by reference, which holds because the table
    // is used up within this function.
    const TemplateCase cases[] = {
        {"Prefabs/Zones/ModifierUp", "SIZE x2",
         [](ZoneTemplatesTest& t, GameObject*) {
             EXPECT_FLOAT_EQ(t.Drop({0.0f, 2.0f, 0.0f})->score, 8.0f);
         }},
        {"Prefabs/Zones/ModifierDown", "SIZE x0.5",
         [](ZoneTemplatesTest& t, GameObject*) {
             EXPECT_FLOAT_EQ(t.Drop({0.0f, 2.0f, 0.0f})->score, 0.125f);
         }},
        {"Prefabs/Zones/Remover", "REMOVE",
         [](ZoneTemplatesTest& t, GameObject*) { EXPECT_FALSE(IsLive(t.Drop({0.0f, 2.0f, 0.0f}))); }},
        {"Prefabs/Zones/Recolor", "COLOR",
         [&](ZoneTemplatesTest& t, GameObject*) {
             Ball* b = t.Drop({0.0f, 2.0f, 0.0f});
             EXPECT_EQ(faceOf(b), material("RecolorBall"));
             // A score of 1 shows that the zone changed the colour and left the size alone.
             EXPECT_FLOAT_EQ(b->score, 1.0f);
         }},
        {"Prefabs/Zones/Multiplier_x2", "x2", multiplier(2)},
        {"Prefabs/Zones/Multiplier_x3", "x3", multiplier(3)},
        {"Prefabs/Zones/Multiplier_x4", "x4", multiplier(4)},
        {"Prefabs/Zones/Multiplier_x5", "x5", multiplier(5)},
        {"Prefabs/Zones/Multiplier_x6", "x6", multiplier(6)},
        {"Prefabs/Zones/BlackHolePair", "WARP",
         [](ZoneTemplatesTest& t, GameObject*) {
             // The ball is dropped over the left hole at x -1.5 and should end near x 1.5. It gets
             // 2 s in place of 1.2 s, as it has to sink in and come out before it falls on.
             Ball* b = t.Drop({-1.5f, 2.0f, 0.0f}, 2.0f);
             EXPECT_TRUE(b->isPassingOnBlackHole);
             EXPECT_NEAR(b->transform()->position().x, 1.5f, 0.55f) << "out of the other hole";
         }},
        {"Prefabs/Zones/Morpher", "MORPH",
         [&](ZoneTemplatesTest& t, GameObject*) {
             t.Drop({0.0f, 2.0f, 0.0f});
             const auto live = t.LiveBalls();
             ASSERT_EQ(live.size(), 1u);
             // The golden ball: slot 0 of the shipped ball carries the colour.
             const auto& mats = live[0]->GetComponent<engine::MeshRenderer>()->sharedMaterials();
             EXPECT_EQ(mats[0], material("MorphBallFace"));
             EXPECT_FLOAT_EQ(live[0]->transform()->localScale().x, 1.3f);
         }},
        {"Prefabs/Zones/BreakableBlock", "5", obstacle(5)},
        {"Prefabs/Zones/BlackHoleBomb", "3", obstacle(3)},
        {"Prefabs/Zones/RainbowBomb", "5",
         [&](ZoneTemplatesTest& t, GameObject* zone) {
             obstacle(5)(t, zone);
             // A burst lets its balls out over several frames, so counting straight after the
             // break would come too early.
             t.RunUntilBurstsAreOut();
             EXPECT_EQ(t.LiveBallCount(), 30);
         }},
    };
    const int multiplyer = engine::Layers::NameToLayer("Multiplyer");
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.path);
        // LiveBallCount looks at the whole registry, so balls left from the previous row would be
        // counted in this one.
        manager->ClearBall();
        GameObject* zone = Place(c.path);
        ASSERT_NE(zone, nullptr);
        int zones = 0;
        for (auto* trigger : zone->GetComponentsInChildren<Script::CustomTrigger::ITriggerEnterCustom>()) {
            // The trigger interface is not itself a component type, so a cast across is needed to
            // reach the game object that carries it.
            auto* owner = dynamic_cast<engine::Component*>(trigger)->gameObject();
            SCOPED_TRACE(owner->name);
            ++zones;
            EXPECT_EQ(owner->layer, multiplyer);
            auto* collider = owner->GetComponent<engine::Collider2D>();
            ASSERT_NE(collider, nullptr);
            EXPECT_TRUE(collider->isTrigger());
        }
        // Without this a template with no zone in it would pass, as the loop above would simply
        // have nothing to check.
        EXPECT_GE(zones, 1);
        // Read before the check runs, because balls falling into an obstacle count its label down.
        EXPECT_EQ(LabelOf(zone), c.label);
        c.check(*this, zone);
        engine::DestroyImmediate(zone);
        engine.RunFrames(1);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ZoneTemplatesTest, DocumentedPlacementsLoad) {
    // The placement examples of docs/zones.md: the first json block, a list of map children.
    std::ifstream doc(std::string(PEGFALL_SOURCE_ASSETS) + "/../docs/zones.md");
    ASSERT_TRUE(doc.good());
    std::stringstream text;
    text << doc.rdbuf();
    const std::string all = text.str();
    // The opening fence with its line break is 8 characters long, so the block's text starts at
    // start + 8 and has end - start - 8 characters.
    const std::size_t start = all.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = all.find("```", start + 8);
    const std::string children = all.substr(start + 8, end - start - 8);
    // The block lists children without enclosing brackets, so it is wrapped as the child list of
    // one "Map" object to make a complete scene.
    const std::string scene = R"({"version": 1, "objects": [{"name": "Map", "children": [)" + children + "]}]}";
    std::string error;
    ASSERT_TRUE(engine::SceneFile::LoadText(*engine::SceneManager::GetActiveScene(), scene, "docs/zones.md", &error))
        << error;

    GameObject* map = GameObject::Find("Map");
    ASSERT_NE(map, nullptr);
    // Accepts a path with slashes, such as "BlackHolePair/HoleIn", to reach an object inside a
    // placed template.
    auto child = [&](const std::string& name) {
        engine::Transform* t = map->transform()->Find(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? t->gameObject() : nullptr;
    };
    auto* split = child("Split")->GetComponent<Script::CustomTrigger::BallMultiplyer>();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->multiplyer, 3);
    EXPECT_EQ(split->transform()->position(), Vector3(-2.7f, 3.0f, 0.0f));
    auto* grow = child("Grow 1.5")->GetComponent<Script::CustomTrigger::BallModifier>();
    EXPECT_FLOAT_EQ(grow->scaleModifier, 1.5f);
    EXPECT_EQ(LabelOf(grow->gameObject()), "SIZE x1.5");
    auto* in = child("BlackHolePair/HoleIn")->GetComponent<Script::CustomTrigger::Blackhole>();
    auto* out = child("BlackHolePair/HoleOut")->GetComponent<Script::CustomTrigger::Blackhole>();
    // The two holes must point at each other within this placed copy, so a ball can enter by
    // either one.
    EXPECT_EQ(in->pareHole.get(), out->gameObject());
    EXPECT_EQ(out->pareHole.get(), in->gameObject());
    EXPECT_EQ(out->transform()->position(), Vector3(4.0f, -3.0f, 0.0f));
    auto* block = child("BreakableBlock")->GetComponent<Script::CustomTrigger::BreakableBlock>();
    // The shipped block starts at 5, so 8 shows that the placement's own value was applied and
    // reached the label too. The rainbow bomb below likewise has 4 and 20 in place of 5 and 30.
    EXPECT_EQ(block->RuntimeBallRemain(), 8);
    EXPECT_EQ(LabelOf(block->gameObject()), "8");
    auto* rainbow = child("RainbowBomb")->GetComponent<Script::CustomTrigger::RainbowBomb>();
    EXPECT_EQ(rainbow->RuntimeBallRemain(), 4);
    EXPECT_EQ(rainbow->OnBombBallCount(), 20);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

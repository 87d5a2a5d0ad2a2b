// The board's types are registered so scene files can name them, set their editor fields by name
// and bind their parameterless operations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EventCallList.h"
#include "game/gameplay/chains/ChainManager.h"
#include "game/gameplay/chains/PinParent.h"
#include "game/gameplay/moving/MovingObject.h"
#include "game/gameplay/moving/RotationObject.h"
#include "game/gameplay/moving/Theme.h"
#include "tests/game/gameplay/BoardTestWorld.h"
#include "tests/game/gameplay/EditorFields.h"

namespace {

// Checks the board's types through the global type registry that the fixture fills. One test
// writes fields by name and reads them back from the C++ members; the other looks types up by name
// and calls two of their operations through an EventCallList, judging each call by its effect on
// stored settings or on the level manager's break count.
class BoardTypesTest : public BoardTestWorld {};

TEST_F(BoardTypesTest, EditorFieldsAreSetByName) {
    auto* go = Make("Parts");
    go->SetActive(false);  // fields first, as a scene load does
    auto* input = go->AddComponent<InputManager>();
    auto* chain = go->AddComponent<ChainManager>();
    auto* mover = go->AddComponent<Moving::MovingObject>();
    auto* rotator = go->AddComponent<Moving::RotationObject>();
    auto* holder = go->AddComponent<Script::CustomTrigger::PinParent>();
    auto theme = std::make_shared<Theme>();

    EditorFields fields;
    // The asset is entered under its path first, because the holder's theme field below is given
    // only that path and must end up with this same object.
    fields.Asset("data/Theme", theme);
    // Enum fields are given by the name of their value, vectors as three-element arrays and assets
    // by path.
    fields.Set(*input, "shootingType", "SWIPE");
    fields.Set(*input, "guideArrowAliveSec", 0.5);
    fields.Set(*input, "swipeXLimitMin", -4.0);
    fields.Set(*chain, "weakBreakForce", 650.0);
    fields.Set(*chain, "isFirstLine", true);
    fields.Set(*chain, "scoreMultiplyer", 1.5);
    fields.Set(*mover, "moveEase", "OutQuad");
    fields.Set(*mover, "moveToward", engine::Json::array({1, 2, 0}));
    fields.Set(*mover, "pingpong", false);
    fields.Set(*rotator, "rotateTo", engine::Json::array({0, 0, -90}));
    fields.Set(*holder, "theme", "data/Theme");

    EXPECT_EQ(input->shootingType, InputManager::ShootingType::SWIPE);
    EXPECT_FLOAT_EQ(input->guideArrowAliveSec, 0.5f);
    EXPECT_FLOAT_EQ(input->swipeXLimitMin, -4.0f);
    EXPECT_FLOAT_EQ(chain->weakBreakForce, 650.0f);
    EXPECT_TRUE(chain->isFirstLine);
    EXPECT_FLOAT_EQ(chain->scoreMultiplyer, 1.5f);
    EXPECT_EQ(mover->moveEase, engine::Ease::OutQuad);
    EXPECT_EQ(mover->moveToward, (engine::Vector3{1, 2, 0}));
    EXPECT_FALSE(mover->pingpong);
    EXPECT_EQ(rotator->rotateTo, (engine::Vector3{0, 0, -90}));
    EXPECT_EQ(holder->theme, theme);
}

TEST_F(BoardTypesTest, EveryBoardTypeIsRegisteredWithItsOperations) {
    const auto& registry = engine::TypeRegistry::Global();
    for (const char* name : {"InputManager", "ChainManager", "JointExtension", "Pin", "PinParent", "DeadZone",
                             "MovingObject", "RotationObject", "Theme", "ThemeManager", "RandomColor",
                             "CinemachineShaker"}) {
        EXPECT_NE(registry.Find(name), nullptr) << name;
    }

    auto theme = std::make_shared<Theme>();
    theme->RuntimeTheme.SetValue(Theme::gameTheme::WOOD);
    engine::EventCallList calls;
    ASSERT_TRUE(calls.AddCall(theme, "Theme", "SaveToPrefs"));
    calls.Invoke();
    // WOOD is stored as 1; the fallback of -1 tells a missing key apart from a saved theme.
    EXPECT_EQ(engine::SettingsStore::GetInt("Theme", -1), 1);

    // Breaking a chain counts on the manager's jointBreakEventCount, so a manager is made and
    // given a frame to start before the chain exists.
    MakeManager(10);
    Frame();
    // This chain has no links, so the call has to clear the waiting flag and count one break
    // without any joint.
    auto* chain = Make("Chain")->AddComponent<ChainManager>();
    engine::EventCallList breakIt;
    ASSERT_TRUE(breakIt.AddCall(chain, "ChainManager", "BreakWholeJoints"));
    breakIt.Invoke();
    EXPECT_FALSE(chain->isWaitingForBreaking);
    EXPECT_EQ(manager->jointBreakEventCount.Value(), 1);
}

}  // namespace

/*
 * Boots the game from the loader scene and checks that the shooter ends up showing the cup and
 * ball held in the saved profile, then checks the shipped skin catalogue against its templates and
 * pictures. The fixture records log lines through a listener and hands tests a shooter once that
 * shooter reports the profile as applied. Changing the profile takes two starts: one to write and
 * save the choice, and a second to see it take effect. The catalogue case uses no fixture, so it
 * sets up the resource root, engine and component types itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/GameTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/AssetDatabase.h"
#include "engine/storage/Json.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Animator.h"
#include "game/framework/buildtools/BuildSetting.h"
#include "game/framework/statics/DataBase.h"
#include "game/framework/statics/Skin.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/shooter/BallShooter.h"
#include "game/metagame/profile/User.h"
#include "tests/game/level/LevelTestSupport.h"

using Moravel::Core::User;
using pegfall::testing::LevelTest;
using Script::BallShooter;

namespace {

// Indexed by cup id minus one, so the order must follow the ids: cup 3 gives CupBerry and the path
// "Prefabs/Cups/CupBerryController".
const char* kLooks[] = {"CupClassic", "CupOcean", "CupBerry", "CupSunny",
                        "CupForest",  "CupCandy", "CupMidnight", "CupRoyal"};

class ShooterSkins : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Moravel::BuildTools::BuildSetting::SetDevOverride(false);
        // The callback captures this fixture, so the returned id is kept and TearDown removes the
        // listener before the fixture is destroyed.
        logListener = engine::Debug::AddListener(
            [this](const std::string& text, const std::string&, engine::LogType) { lines.push_back(text); });
    }
    void TearDown() override {
        engine::Debug::RemoveListener(logListener);
        Moravel::BuildTools::BuildSetting::SetDevOverride(std::nullopt);
        engine::Debug::SetFilter(engine::LogType::Exception);
        LevelTest::TearDown();
    }

    /// Starts the game from the loader scene, as a player does, and runs frames until the game
    /// scene's shooter has applied the profile.
    BallShooter* StartFromLoader() {
        // Dropping earlier lines makes Logged answer for this start alone, even when a test starts
        // the game twice.
        lines.clear();
        pegfall::GameApp& game = Start();
        if (!engine::SceneManager::LoadSceneNow("Loader")) return nullptr;
        BallShooter* shooter = nullptr;
        // If no shooter becomes ready within the limit, the pointer stays null and the caller's
        // assertion reports it.
        game.engine().RunUntil(
            [&] {
                engine::Scene* s = engine::SceneManager::GetActiveScene();
                if (!s || s->name() != "GameScene") return false;
                // Keep the plain lines the release build's filter would drop, to check them.
                engine::Debug::SetFilter(engine::LogType::Exception);
                for (engine::GameObject* go : s->AllObjects()) {
                    // A shooter can exist before the profile has reached it, so its presence is
                    // not enough; isUserReady is what ends the wait.
                    if (auto* b = go->GetComponent<BallShooter>(); b && b->isUserReady) shooter = b;
                }
                return shooter != nullptr;
            },
            400);
        return shooter;
    }
    bool Logged(const std::string& text) const {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // Gives one flag per entry of shooters, in order, with an empty entry counting as inactive.
    // Cup 3 therefore appears as true at index 2.
    static std::vector<bool> Looks(const BallShooter& s) {
        std::vector<bool> active;
        for (const auto& look : s.shooters) active.push_back(look && look->activeSelf());
        return active;
    }
    // Stores a choice for the next start. The shooter from this start has already taken its
    // profile, so tests call StartFromLoader again before looking.
    void SetProfile(int cup, int ball) {
        ASSERT_NE(StartFromLoader(), nullptr);
        User::SetSkin(cup);
        User::SetItem(ball);
        User::Save();
    }

    std::vector<std::string> lines;
    int logListener = 0;
};

}  // namespace

// Cups and balls share one id space: the same unlock query covers cup 1 and ball 9, while cup 2
// stays locked.
TEST_F(ShooterSkins, AFreshStartGetsCupOneAndBallNineFromTheLoader) {
    BallShooter* shooter = StartFromLoader();
    ASSERT_NE(shooter, nullptr);
    EXPECT_EQ(User::Skin(), 1);
    EXPECT_EQ(User::Item(), 9);
    EXPECT_TRUE(User::IsSkinUnlocked(1));
    EXPECT_TRUE(User::IsSkinUnlocked(9));
    EXPECT_FALSE(User::IsSkinUnlocked(2));
    EXPECT_EQ(Looks(*shooter), (std::vector<bool>{true, false, false, false, false, false, false, false}));
    EXPECT_EQ(shooter->shownCup(), 1);
    ASSERT_TRUE(Script::PegfallManager::Instance);
    EXPECT_EQ(Script::PegfallManager::Instance->ballPrefab.path(), "Prefabs/New Balls/BallCherry");
    EXPECT_EQ(shooter->ballShooterAnim->controllerPath(), "Prefabs/Cups/CupClassicController");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ShooterSkins, TheProfilesCupAndBallAreShownAfterTheNextStart) {
    struct Case {
        int cup, ball;
        std::vector<bool> looks;
        std::string ballTemplate;
        bool missingCup;
    };
    const Case cases[] = {
        {3, 17, {false, false, true, false, false, false, false, false}, "Prefabs/New Balls/BallKiwi", false},
        {8, 24, {false, false, false, false, false, false, false, true}, "Prefabs/New Balls/BallToxic", false},
        // No such cup: an error and no look; no such ball record: the scene's own template.
        {12, 999, {false, false, false, false, false, false, false, false}, "Prefabs/Ball", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cup);
        SetProfile(c.cup, c.ball);
        // Errors raised by the start inside SetProfile are discarded, so the count checked below
        // belongs to the second start.
        errors.clear();
        BallShooter* shooter = StartFromLoader();
        ASSERT_NE(shooter, nullptr);
        EXPECT_TRUE(Logged("UserData is initialized!!!"));
        EXPECT_TRUE(Logged("User cup is changed to => " + std::to_string(c.cup) + " !!!"));
        EXPECT_EQ(Looks(*shooter), c.looks);
        EXPECT_EQ(Script::PegfallManager::Instance->ballPrefab.path(), c.ballTemplate);
        if (c.missingCup) {
            // The size is asserted first because the next line reads element 0.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "Cup skin is not exist for => 12");
        } else {
            EXPECT_TRUE(errors.empty());
            // Subtracting one is valid for cups 1 to 8. Cup 12 would index past the table, and the
            // missingCup branch keeps it away from here.
            EXPECT_EQ(shooter->ballShooterAnim->controllerPath(),
                      std::string("Prefabs/Cups/") + kLooks[c.cup - 1] + "Controller");
        }
    }
}

TEST(ShippedSkins, CatalogueHasEightCupsAndCuteAndCoolBallsWithTemplatesAndPictures) {
    engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
    const auto table = engine::JsonParser::ParseFile(std::string(PEGFALL_SOURCE_ASSETS) + "/text/statics/Skin_1.json");
    ASSERT_TRUE(table.ok) << table.error;
    int cute = 0, cool = 0;
    std::vector<int> cupIds;
    // Sets drop duplicates, so two rows sharing a template or picture would leave a set smaller
    // than the number of skins.
    std::set<std::string> models, pictures;
    engine::Engine engine;  // templates load through the running engine's asset database
    pegfall::RegisterGameTypes();  // the templates' component types, also when this case runs alone
    // Row 0 is not read as a skin, which is why the final size checks compare with size() - 1.
    for (std::size_t i = 1; i < table.value.size(); ++i) {
        const auto& row = table.value[i];
        const std::string shop = row["shop"], tap = row["tap"], model = row["model"], res = row["res"];
        SCOPED_TRACE(model);
        models.insert(model);
        pictures.insert(res);
        // Picture folders are the lower-case shop name: "CUP" leads to "Sprites/cup/". The cast to
        // unsigned char is needed because tolower is undefined for negative values.
        std::string lower = shop;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(engine::Resources::Resolve("Sprites/" + lower + "/" + res + ".png").has_value());
        const std::string folder = shop == "CUP" ? "Prefabs/Cups/" : BallShooter::kBallFolder;
        std::string error;
        EXPECT_TRUE(engine::AssetDatabase::LoadTemplate(folder + model, &error)) << error;
        if (shop == "CUP") {
            cupIds.push_back(row["id"]);
        } else {
            // Whatever is not a cup must be a ball, so a row with a third shop value fails here.
            EXPECT_EQ(shop, "BALL");
            // A comparison adds 0 or 1. Cups marked "SWORD" do not reach this branch, so cool
            // counts balls alone.
            cute += tap == "CUTE";
            cool += tap == "SWORD";
        }
    }
    // Compares order as well as content, so a gap, a repeat or a reordered cup row fails.
    EXPECT_EQ(cupIds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_GE(cute, 12);
    EXPECT_GE(cool, 4);
    EXPECT_EQ(models.size(), table.value.size() - 1);  // every skin its own template
    EXPECT_EQ(pictures.size(), table.value.size() - 1);
}

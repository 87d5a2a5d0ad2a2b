// The shipped game scene and its level maps played through the real app, headless: every map is
// won with three stars by a sensible aim and lost by a bad one, progress survives a restart, and
// retry / next / previous move between the maps without storing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/chains/ChainManager.h"
#include "game/gameplay/chains/DeadZone.h"
#include "game/gameplay/chains/Pin.h"
#include "game/gameplay/chains/PinParent.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/level/LevelMapManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/moving/CinemachineShaker.h"
#include "game/gameplay/moving/MovingObject.h"
#include "game/gameplay/moving/RotationObject.h"
#include "game/gameplay/moving/Theme.h"
#include "game/metagame/profile/User.h"
#include "game/triggers/clear/GameClearCheckerByBallWeight.h"
#include "game/triggers/obstacles/BlackHoleBomb.h"
#include "game/triggers/obstacles/BreakableBlock.h"
#include "game/triggers/obstacles/RainbowBomb.h"
#include "game/triggers/passthrough/BallModifier.h"
#include "game/triggers/passthrough/BallMultiplyer.h"
#include "game/triggers/passthrough/Blackhole.h"
#include "game/triggers/passthrough/Morpher.h"
#include "game/ui/ingame/UIManager.h"
#include "tests/game/level/LevelTestSupport.h"

namespace pegfall::testing {
namespace {

using GameState = CustomEvent::GlobalGameState::GameState;
using Script::PegfallManager;

// One shipped map: how to reach it, an aim that wins it with three stars and one that loses it
// (both with the seed given: the game's random source decides how the pins scatter the balls).
struct MapCase {
    // Compared with the name the run reports, and used by CaseName as the test's name suffix. It
    // must therefore be unique in the table and hold only letters, digits and underscores, as
    // GoogleTest requires.
    const char* map;
    // The two sets overlap in this index: Map01 and CPI01 both have 0, so both book their stars
    // under "ObtainStarCountInLevel0". They don't disturb each other because the fixture names its
    // data folder after the running test, and the case name is part of that.
    int level;  // progression index that shows it (normal maps) or index in the CPI set
    bool cpi;
    // Written in the form AimPlan::Parse reads. An edited aim has to parse, because Options uses
    // the parsed plan directly.
    const char* goodAim;
    const char* badAim;
    // Every row leaves this at 1. It goes both to the app through Start and to the autoplay
    // options, so the two agree within a run; changing it means finding both aims again.
    uint64_t seed = 1;
};

// The first row has a second use: the success panel test plays it alone and expects "Lv. 1" and
// exactly three broken chains, so another map can't simply be put in front.
const MapCase kMaps[] = {
    {"Map01", 0, false, "angle:-35", "angle:-45"}, {"Map02", 1, false, "angle:-5", "angle:45"},
    {"Map03", 2, false, "angle:25", "angle:-55"}, {"Map04", 3, false, "angle:-45", "angle:15"},
    {"Map05", 4, false, "angle:-35", "angle:-55"}, {"Map06", 5, false, "angle:-35", "angle:-45"},
    {"Map07", 6, false, "angle:-35", "angle:-5"}, {"Map08", 7, false, "angle:5", "angle:-45"},
    {"Map09", 8, false, "angle:25", "angle:-45"}, {"Map10", 9, false, "angle:-25", "angle:45"},
    {"Map11", 10, false, "angle:-55", "angle:35"}, {"Map12", 11, false, "angle:45", "angle:-45"},
    {"CPI01", 0, true, "angle:-55", "angle:45"}, {"CPI02", 1, true, "angle:-55", "angle:45"},
    {"CPI03", 2, true, "angle:25", "angle:55"},
};

std::string CaseName(const ::testing::TestParamInfo<MapCase>& info) { return info.param.map; }

// The aim must be one that AimPlan::Parse accepts, since the optional is dereferenced at once and
// the error text is not passed on.
AutoplayOptions Options(const MapCase& c, const char* aim) {
    AutoplayOptions o;
    o.level = c.level;
    o.cpiMaps = c.cpi;
    o.seed = c.seed;
    std::string error;
    o.aim = *AimPlan::Parse(aim, error);
    // A run that reaches no verdict within this budget comes back with completed false, so the
    // ASSERT_TRUE(r.completed) in the callers stops the test before it reads the other results.
    o.maxSeconds = 60.0;
    return o;
}

int IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // With a start position of 0, rfind can match only at the beginning of the line, which
        // makes this a "starts with" test that doesn't scan the rest.
        if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
}

// The goal's "total/goal" text as two numbers (the size tags of the stars stripped).
std::pair<int, int> GoalText() {
    // Looks the goal up in the scene that is loaded now, so it has to be called while the app that
    // played the level is still alive. A missing goal, text object or slash gives {-1, -1}.
    engine::GameObject* goal = engine::GameObject::Find("Goal");
    engine::Transform* t = goal ? goal->transform()->Find("Display/Text") : nullptr;
    if (!t) return {-1, -1};
    std::string text = t->gameObject()->GetComponent<engine::TextMesh>()->text;
    std::string plain;
    bool inTag = false;
    for (char ch : text) {
        // Drops everything from '<' up to '>' and keeps the rest. An input of "<b>12</b>/30"
        // leaves "12/30", which is then split at the slash into {12, 30}.
        if (ch == '<') inTag = true;
        else if (ch == '>') inTag = false;
        else if (!inTag) plain += ch;
    }
    const auto slash = plain.find('/');
    if (slash == std::string::npos) return {-1, -1};
    return {std::stoi(plain.substr(0, slash)), std::stoi(plain.substr(slash + 1))};
}

// Returns the first map whose own active flag is set, skipping empty entries; a switched-off
// parent is not taken into account. The pointer is borrowed from the scene and is null when no map
// is active.
engine::GameObject* ActiveMap(const PegfallManager& m) {
    for (const auto& map : m.levelMaps) {
        if (map && map->activeSelf()) return map.get();
    }
    return nullptr;
}

// Needed beside ActiveMap, which stops at the first hit and so would not notice a second map left
// switched on.
int ActiveMapCount(const PegfallManager& m) {
    return static_cast<int>(std::count_if(m.levelMaps.begin(), m.levelMaps.end(),
                                          [](const auto& map) { return map && map->activeSelf(); }));
}

// ---------------------------------------------------------------------------------------------

class ShippedMap : public LevelTest, public ::testing::WithParamInterface<MapCase> {};

// Plays the whole level in one call, then checks the result against three places: the result
// itself, the goal text in the scene and the stored settings. The data folder starts empty, so the
// coin balance at the end is just what this win paid.
TEST_P(ShippedMap, ASensibleAimWinsWithThreeStarsAndBooksTheWin) {
    const MapCase& c = GetParam();
    const AutoplayResult r = Autoplay::Play(Start(c.seed), Options(c, c.goodAim));
    ASSERT_TRUE(r.completed) << r.ToJson();
    EXPECT_EQ(r.mapName, c.map);
    EXPECT_EQ(r.level, c.level);
    EXPECT_EQ(r.outcome, "success") << r.ToJson();
    EXPECT_EQ(r.stars, 3);
    EXPECT_GE(r.score, 1.0f);
    const auto [total, goal] = GoalText();
    EXPECT_GE(total, goal) << "a won level reads at or over its goal";
    EXPECT_TRUE(r.errors.empty()) << r.ToJson();

    // Every ball of the allowance was poured, at least the shot interval apart.
    EXPECT_EQ(static_cast<int>(r.shotTimes.size()), r.ballLimit);
    // The 1e-3 absorbs rounding in the recorded times: a gap of 0.0995 still passes, because the
    // limit is 0.099. The loop starts at 1 since each shot is measured against the one before it.
    for (std::size_t i = 1; i < r.shotTimes.size(); ++i) EXPECT_GE(r.shotTimes[i] - r.shotTimes[i - 1], 0.1 - 1e-3) << i;

    // The finale ran through every chain line to the cola, then booked the win.
    EXPECT_GE(r.chainCount, 3);
    EXPECT_EQ(r.chainsBroken, r.chainCount);
    EXPECT_TRUE(r.colaExploded);
    EXPECT_GT(r.decisionSeconds, r.shotTimes.back());
    EXPECT_GT(r.bookingSeconds, r.decisionSeconds);
    const int running = IndexOf(r.stateLog, "GameState Changed : Running");
    const int checking = IndexOf(r.stateLog, "GameState Changed : CheckingClearOrNot");
    const int over = IndexOf(r.stateLog, "GameState Changed : GameOver");
    // Only the first index needs a check against -1. If one of the later states is missing its
    // index is -1, and a chain that starts at 0 or more can't rise to it, so the comparison fails
    // by itself.
    EXPECT_TRUE(running >= 0 && running < checking && checking < over) << r.ToJson();

    // Booked as a real win: stars per level, the highest level won, new stars paid as coins.
    EXPECT_EQ(r.coinsEarned, 3);
    // The fallbacks are values a booked win can't have, so a missing key fails the test. For the
    // last cleared level that has to be -1, because 0 is a real level.
    EXPECT_EQ(engine::SettingsStore::GetInt("ObtainStarCountInLevel" + std::to_string(c.level), 0), 3);
    EXPECT_EQ(engine::SettingsStore::GetInt("lastClearLevel", -1), c.level);
    EXPECT_EQ(Moravel::Core::User::Coin(), 3);
}

TEST_F(LevelTest, TheSuccessPanelShowsTheStarsAndScoreOfTheWin) {
    GameApp& game = Start();
    const AutoplayResult r = Autoplay::Play(game, Options(kMaps[0], kMaps[0].goodAim));
    ASSERT_EQ(r.outcome, "success") << r.ToJson();
    ASSERT_EQ(r.stars, 3);
    game.engine().RunFrames(60);  // the stars pop in one after another
    engine::Transform* panel = engine::GameObject::Find("Canvas")->transform()->Find("SuccessPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->gameObject()->activeInHierarchy());
    for (const char* star : {"Stars/Star1/Fill", "Stars/Star2/Fill", "Stars/Star3/Fill"}) {
        EXPECT_TRUE(panel->Find(star)->gameObject()->activeInHierarchy()) << star;
    }
    // The panel shows the score after the finale's chains multiplied it: the weighed total at
    // the win is the base, every chain broke, the x3 chain last. (Balls weighed after the win
    // still count for the stars.)
    ASSERT_EQ(r.chainsBroken, 3) << r.ToJson();
    const float base = InputManager::Instance->scoreValue->InitialValue;
    EXPECT_GT(base, 0.0f);
    EXPECT_LE(base, r.score);
    // Only the x3 of the last chain shows in the result: a base of 20 must end as 60. This holds
    // for the first map's chain set-up, so new multipliers on the chains change the expected
    // factor.
    EXPECT_FLOAT_EQ(r.finalScore, base * 3.0f) << r.ToJson();
    // The panel shows whole points and the cast cuts the fraction off, so a final score of 62.5 is
    // expected to read "62".
    EXPECT_EQ(panel->Find("Score")->gameObject()->GetComponent<engine::Text>()->text,
              std::to_string(static_cast<int>(r.finalScore)));
    // The player sees levels counted from one, while the progression index of this map is 0.
    EXPECT_EQ(panel->Find("Level")->gameObject()->GetComponent<engine::Text>()->text, "Lv. 1");
    EXPECT_FALSE(panel->Find("Retry")->gameObject()->activeSelf()) << "no retry after three stars";
}

TEST_P(ShippedMap, ABadAimFailsAndStoresNothing) {
    const MapCase& c = GetParam();
    const AutoplayResult r = Autoplay::Play(Start(c.seed), Options(c, c.badAim));
    ASSERT_TRUE(r.completed) << r.ToJson();
    EXPECT_EQ(r.mapName, c.map);
    EXPECT_EQ(r.outcome, "fail") << r.ToJson();
    EXPECT_LT(r.stars, 3);
    // The goal text agrees with the verdict: the shown goal is the one that wins, not reached.
    ASSERT_TRUE(PegfallManager::Instance && PegfallManager::Instance->clearCheckGuage);
    auto* checker = PegfallManager::Instance->clearCheckGuage.get();
    const auto [total, goal] = GoalText();
    // SuccessStar says which star decides the win on this map, and WinningGoal turns it into
    // points using the active settings. Taking both from the game keeps the test valid for normal
    // and CPI maps alike. The cast matches the whole number read from the goal text.
    EXPECT_EQ(goal, static_cast<int>(Script::CustomTrigger::GameClearCheckerByBallWeight::WinningGoal(*PegfallManager::Instance->levelSettings,
                                                                             checker->SuccessStar())));
    EXPECT_LT(checker->TotalScore(), static_cast<float>(goal)) << r.ToJson();
    EXPECT_LT(total, goal);
    EXPECT_EQ(static_cast<int>(r.shotTimes.size()), r.ballLimit);
    // A negative booking time is how the result says that no win was booked.
    EXPECT_LT(r.bookingSeconds, 0.0);
    EXPECT_EQ(r.chainsBroken, 0);
    EXPECT_FALSE(r.colaExploded);
    EXPECT_EQ(r.coinsEarned, 0);
    // Asks for the key itself, not its value: reading with a fallback could not tell "nothing
    // stored" from a stored value equal to the fallback.
    EXPECT_FALSE(engine::SettingsStore::HasKey("lastClearLevel"));
    EXPECT_FALSE(engine::SettingsStore::HasKey("ObtainStarCountInLevel" + std::to_string(c.level)));
    EXPECT_TRUE(r.errors.empty()) << r.ToJson();
}

// Runs both ShippedMap tests for each of the fifteen rows, thirty tests in all, each with its own
// data folder. A row added to kMaps is picked up here without further changes.
INSTANTIATE_TEST_SUITE_P(Maps, ShippedMap, ::testing::ValuesIn(kMaps), CaseName);

// ---------------------------------------------------------------------------------------------

using GameScene = LevelTest;

// Inspects the loaded scene without playing it. Parts that later lines dereference are checked
// with ASSERT, which ends the test there; the others use EXPECT, so one run can report several
// mistakes in the assets.
TEST_F(GameScene, HoldsEveryPartALevelNeeds) {
    std::string error;
    PegfallManager* m = Autoplay::OpenGameScene(Start(), error);
    ASSERT_NE(m, nullptr) << error;
    // The streamed message is evaluated only when the check fails, which means errors then holds
    // at least one line and front() is valid.
    EXPECT_TRUE(errors.empty()) << errors.front();

    EXPECT_EQ(m->gameState->CurrentState.Value(), GameState::WaitingForStarting);
    ASSERT_TRUE(m->clearCheckGuage);
    ASSERT_TRUE(m->camera);
    EXPECT_NE(m->camera->GetComponent<CameraUtil::CinemachineShaker>(), nullptr);
    ASSERT_TRUE(m->coke && m->cokeInitPosition && m->cokeRunningPosition);
    EXPECT_TRUE(m->ballPrefab);
    ASSERT_TRUE(InputManager::Instance);
    EXPECT_TRUE(InputManager::Instance->ballShooter && InputManager::Instance->ballShooterArrowGuage &&
                InputManager::Instance->arrowTimingFirePosition);

    // At least three chain lines under the goal, the first line first, each with its label.
    ASSERT_GE(m->chains.size(), 3u);
    // Starts at the goal's height and then takes the height of each chain in turn, so every line
    // has to lie strictly below the previous one and the first below the goal.
    float above = m->clearCheckGuage->transform()->position().y;
    for (std::size_t i = 0; i < m->chains.size(); ++i) {
        ChainManager* chain = m->chains[i].get();
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->isFirstLine, i == 0) << i;
        EXPECT_LT(chain->transform()->position().y, above) << i;
        above = chain->transform()->position().y;
        EXPECT_GE(chain->joints.size(), 2u);
        ASSERT_TRUE(chain->scoreText);
        // The first line has to have a label, but its text is left open; from the second on, the
        // label must spell the multiplier, such as "x3" for 3.
        if (i > 0) {
            EXPECT_EQ(chain->scoreText->text, "x" + std::to_string(static_cast<int>(chain->scoreMultiplyer)));
        }
    }

    // Both map sets: twelve normal maps and three CPI test maps, each with its own settings,
    // pins in the three looks, walls and a dead zone.
    using namespace Script::CustomTrigger;
    // Collects the direct children as maps. A parent that isn't set gives an empty list, which the
    // size checks below turn into a clear failure instead of a crash.
    auto mapsOf = [](engine::GameObject* parent) {
        std::vector<engine::GameObject*> maps;
        if (parent) {
            for (engine::Transform* t : parent->transform()->children()) maps.push_back(t->gameObject());
        }
        return maps;
    };
    const auto normal = mapsOf(m->levelMapParent.get());
    const auto cpi = mapsOf(m->cpiTestLevelMapParent.get());
    ASSERT_EQ(normal.size(), 12u);
    ASSERT_EQ(cpi.size(), 3u);
    std::vector<engine::GameObject*> all = normal;
    all.insert(all.end(), cpi.begin(), cpi.end());
    std::set<std::string> settingNames;
    for (engine::GameObject* map : all) {
        SCOPED_TRACE(map->name);
        auto* lmm = map->GetComponent<Script::LevelMapManager>();
        ASSERT_NE(lmm, nullptr);
        ASSERT_TRUE(lmm->setting && lmm->setting->ballLimit);
        // insert reports false in second when the name was already there, so the second map to use
        // the same settings asset is the one that fails.
        EXPECT_TRUE(settingNames.insert(lmm->setting->name()).second) << "settings shared with another map";
        EXPECT_GT(lmm->setting->ballLimit->InitialValue, 0);
        EXPECT_LE(lmm->setting->ballLimit->InitialValue, 60);
        EXPECT_GT(lmm->setting->goalScore, 0.0f);
        EXPECT_LT(lmm->setting->goalScore, lmm->setting->goalScoreTwoStar);
        EXPECT_LT(lmm->setting->goalScoreTwoStar, lmm->setting->goalScoreThreeStar);
        // The true argument includes inactive objects. It is needed here because only one map of
        // the set in play is switched on, and the others would seem to have no pins.
        const auto pins = map->GetComponentsInChildren<PinParent>(true);
        EXPECT_GE(pins.size(), 20u);
        for (auto* p : pins) EXPECT_TRUE(p->normalPin && p->woodPin && p->darkPin && p->theme);
        EXPECT_FALSE(map->GetComponentsInChildren<DeadZone>(true).empty());
        EXPECT_FALSE(map->GetComponentsInChildren<engine::Collider2D>(true).empty());
    }
    // On a normal map reaching the shown (one-star) goal wins and the stars grade the win; the
    // CPI maps keep the goal's own three stars.
    for (engine::GameObject* map : normal) EXPECT_EQ(map->GetComponent<Script::LevelMapManager>()->successStar, 1) << map->name;
    for (engine::GameObject* map : cpi) EXPECT_LT(map->GetComponent<Script::LevelMapManager>()->successStar, 0) << map->name;

    // What each map holds, by kind. The first map is pins only (it teaches the aim); the next
    // six each bring one new kind of piece; between them the maps use every kind.
    auto kindsOn = [](engine::GameObject* map) {
        std::set<std::string> kinds;
        for (auto* z : map->GetComponentsInChildren<BallModifier>(true)) {
            // Zero has to be tested first, as it is also below 1 and would otherwise count as
            // "shrink". A modifier of exactly 1 leaves the size alone and falls through to
            // "recolour".
            if (z->scaleModifier == 0.0f) kinds.insert("remove");
            else if (z->scaleModifier > 1.0f) kinds.insert("grow");
            else if (z->scaleModifier < 1.0f) kinds.insert("shrink");
            else kinds.insert("recolour");
        }
        for (auto* z : map->GetComponentsInChildren<BallMultiplyer>(true)) kinds.insert("x" + std::to_string(z->multiplyer));
        if (!map->GetComponentsInChildren<Blackhole>(true).empty()) kinds.insert("black hole");
        if (!map->GetComponentsInChildren<Morpher>(true).empty()) kinds.insert("morpher");
        if (!map->GetComponentsInChildren<BreakableBlock>(true).empty()) kinds.insert("block");
        const auto rainbows = map->GetComponentsInChildren<RainbowBomb>(true);
        if (!rainbows.empty()) kinds.insert("rainbow bomb");
        // The search for BlackHoleBomb is taken to find the rainbow bombs too, so a plain bomb
        // exists only if it returns more. With two rainbow bombs, a count of 2 means no plain bomb
        // and a count of 3 means one.
        if (map->GetComponentsInChildren<BlackHoleBomb>(true).size() > rainbows.size()) kinds.insert("bomb");
        if (!map->GetComponentsInChildren<Moving::MovingObject>(true).empty()) kinds.insert("glider");
        if (!map->GetComponentsInChildren<Moving::RotationObject>(true).empty()) kinds.insert("spinner");
        return kinds;
    };
    const std::vector<std::set<std::string>> teaches = {
        {}, {"x2"}, {"grow", "shrink"}, {"black hole"}, {"glider", "spinner"}, {"block"}, {"bomb"},
    };
    // Compares whole sets, so a teaching map fails for an extra kind of piece as well as for a
    // missing one. Decorating one of these maps with another piece means updating its entry in
    // teaches.
    for (std::size_t i = 0; i < teaches.size(); ++i) EXPECT_EQ(kindsOn(normal[i]), teaches[i]) << normal[i]->name;
    std::set<std::string> used;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto kinds = kindsOn(all[i]);
        // Covers indices 7 to 11, the normal maps after the teaching ones. The CPI maps only add
        // to the kinds used and have no minimum of their own.
        if (i >= teaches.size() && i < normal.size()) EXPECT_GE(kinds.size(), 3u) << all[i]->name << " combines pieces";
        used.insert(kinds.begin(), kinds.end());
    }
    EXPECT_EQ(used, (std::set<std::string>{"remove", "grow", "shrink", "recolour", "x2", "x3", "x4", "x5", "x6", "black hole",
                                           "morpher", "block", "rainbow bomb", "bomb", "glider", "spinner"}));

    // No two boards look alike: every pair differs in where its pieces stand.
    auto layout = [](engine::GameObject* map) {
        std::set<std::pair<int, int>> at;
        for (engine::Transform* t : map->transform()->children()) {
            // Positions are rounded to tenths of a unit, so 1.24 becomes 12 and tiny shifts don't
            // count as a difference. Being a set, the layout also ignores the order of the
            // children and pieces standing on the same spot.
            at.emplace(static_cast<int>(std::lround(t->position().x * 10)), static_cast<int>(std::lround(t->position().y * 10)));
        }
        return at;
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(layout(all[i]), layout(all[j])) << all[i]->name << " " << all[j]->name;
    }

    // Every chapter of four maps has its own backdrop: shapes behind the board that nothing
    // collides with, the same materials within a chapter and different ones across chapters.
    auto backdropOf = [](engine::GameObject* map) {
        std::set<std::string> materials;
        engine::Transform* backdrop = map->transform()->Find("Backdrop");
        // No backdrop gives an empty set. The normal maps are then failed by the caller; the CPI
        // maps are never asked.
        if (!backdrop) return materials;
        EXPECT_TRUE(backdrop->gameObject()->GetComponentsInChildren<engine::Collider2D>(true).empty()) << map->name;
        for (auto* r : backdrop->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            EXPECT_LT(r->sortingOrder, -50) << map->name << ": behind the pieces";
            for (const auto& mat : r->sharedMaterials()) {
                if (mat) materials.insert(mat->name());
            }
        }
        return materials;
    };
    std::vector<std::set<std::string>> chapters;
    for (std::size_t i = 0; i < normal.size(); ++i) {
        const auto materials = backdropOf(normal[i]);
        EXPECT_FALSE(materials.empty()) << normal[i]->name;
        // Maps 0, 4 and 8 each open a chapter and set its materials, and the three maps after each
        // are compared with the latest entry. Twelve maps therefore give the three chapters
        // asserted below.
        if (i % 4 == 0) chapters.push_back(materials);
        else EXPECT_EQ(materials, chapters.back()) << normal[i]->name;
    }
    ASSERT_EQ(chapters.size(), 3u);
    // All three pairs are compared, because the first and third chapter could match even though
    // both differ from the second.
    EXPECT_NE(chapters[0], chapters[1]);
    EXPECT_NE(chapters[1], chapters[2]);
    EXPECT_NE(chapters[0], chapters[2]);
    EXPECT_EQ(ActiveMapCount(*m), 1);
}

TEST_F(GameScene, PinsFollowTheBoardTheme) {
    std::string error;
    GameApp& game = Start();
    PegfallManager* m = Autoplay::OpenGameScene(game, error);
    ASSERT_NE(m, nullptr) << error;
    // With false only active pins are collected, so the check covers the pins in play on the
    // active map.
    auto pins = ActiveMap(*m)->GetComponentsInChildren<Script::CustomTrigger::PinParent>(false);
    ASSERT_FALSE(pins.empty());
    ASSERT_TRUE(pins.front()->theme);
    std::shared_ptr<Theme> theme = pins.front()->theme;

    const struct {
        Theme::gameTheme theme;
        bool normal, wood, dark;
    } looks[] = {{Theme::gameTheme::WOOD, false, true, false},
                 {Theme::gameTheme::DARK, false, false, true},
                 {Theme::gameTheme::NORMAL, true, false, false}};
    for (const auto& look : looks) {
        // The theme is changed once, through the object taken from the first pin, yet all the pins
        // are checked: this also shows that they follow the same theme. The frames after it give
        // them time to react. NORMAL comes after DARK, so it too is reached by a real change.
        theme->RuntimeTheme.SetValue(look.theme);
        game.engine().RunFrames(2);
        for (auto* p : pins) {
            EXPECT_EQ(p->normalPin->gameObject()->activeSelf(), look.normal);
            EXPECT_EQ(p->woodPin->gameObject()->activeSelf(), look.wood);
            EXPECT_EQ(p->darkPin->gameObject()->activeSelf(), look.dark);
        }
    }
}

TEST_F(GameScene, ThePauseButtonPausesAndResumeGoesOn) {
    std::string error;
    GameApp& game = Start();
    PegfallManager* m = Autoplay::OpenGameScene(game, error);
    ASSERT_NE(m, nullptr) << error;
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    auto* ui = canvas->GetComponent<UIManager>();
    ASSERT_NE(ui, nullptr);
    canvas->transform()->Find("WaitingPanel")->gameObject()->GetComponent<engine::Button>()->Press();
    game.engine().RunFrames(3);
    ASSERT_EQ(m->gameState->CurrentState.Value(), GameState::Running);

    engine::Transform* pauseButton = canvas->transform()->Find("RunningPanel/Pause");
    ASSERT_NE(pauseButton, nullptr);
    pauseButton->gameObject()->GetComponent<engine::Button>()->Press();
    game.engine().RunFrames(2);
    // Frames still run at a time scale of 0, and the test relies on that: the panel has to appear
    // and Resume has to work while game time stands still.
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    engine::Transform* pausePanel = canvas->transform()->Find("PausePanel");
    ASSERT_TRUE(pausePanel->gameObject()->activeInHierarchy()) << "a release build shows the plain pause panel";
    auto* vibration = pausePanel->Find("Vibration")->gameObject()->GetComponent<engine::Toggle>();
    ASSERT_NE(vibration, nullptr);
    EXPECT_TRUE(vibration->isOn());
    vibration->SetIsOn(false);
    // The fallback of 1 differs from the expected 0, so the check passes only if the toggle really
    // stored its value.
    EXPECT_EQ(engine::SettingsStore::GetInt("isHapticOn", 1), 0);
    EXPECT_FALSE(m->isHapticOn);

    pausePanel->Find("Resume")->gameObject()->GetComponent<engine::Button>()->Press();
    game.engine().RunFrames(2);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(pausePanel->gameObject()->activeInHierarchy());
    EXPECT_TRUE(canvas->transform()->Find("RunningPanel")->gameObject()->activeInHierarchy());
}

TEST_F(GameScene, RetryNextAndPreviousMoveBetweenMapsAndStoreNothing) {
    std::string error;
    GameApp& game = Start();
    PegfallManager* m = Autoplay::OpenGameScene(game, error);
    ASSERT_NE(m, nullptr) << error;
    auto* ui = engine::GameObject::Find("Canvas") ? engine::GameObject::Find("Canvas")->GetComponent<UIManager>() : nullptr;
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(m->globalLevelData->currentPlayingLevel, 0);
    ASSERT_EQ(ActiveMap(*m)->name, "Map01");

    enum class Move { Next, Prev, Retry };
    const struct {
        Move move;
        // The expected index is not wrapped, only the map shown for it is. Going back from 0
        // leaves -1 with Map12 on screen, and the next step forward goes from -1 to 0, which is
        // Map01.
        int level;
        const char* map;
    } steps[] = {
        {Move::Next, 1, "Map02"},  {Move::Next, 2, "Map03"},  {Move::Prev, 1, "Map02"},
        {Move::Retry, 1, "Map02"}, {Move::Prev, 0, "Map01"},
        {Move::Prev, -1, "Map12"},  // back from the first shows the last
        {Move::Next, 0, "Map01"},   // and on from the last wraps to the first
    };
    for (const auto& s : steps) {
        // A run in progress is abandoned by every move.
        m->OnGameStart();
        game.engine().RunFrames(3);
        switch (s.move) {
            case Move::Next: m->GotoNextLevel(); break;
            case Move::Prev: m->GotoPrevLevel(); break;
            case Move::Retry: m->RetryCurrentLevel(); break;
        }
        game.engine().RunFrames(2);
        SCOPED_TRACE(s.map);
        EXPECT_EQ(m->globalLevelData->currentPlayingLevel, s.level);
        EXPECT_EQ(ActiveMapCount(*m), 1);
        ASSERT_NE(ActiveMap(*m), nullptr);
        EXPECT_EQ(ActiveMap(*m)->name, s.map);
        EXPECT_EQ(m->gameState->CurrentState.Value(), GameState::WaitingForStarting);
        auto* lmm = ActiveMap(*m)->GetComponent<Script::LevelMapManager>();
        EXPECT_EQ(m->levelSettings, lmm->setting);
        // The input manager keeps its own static reference to the settings. If a move updated only
        // the level manager's, shots would be taken under the previous map's settings.
        EXPECT_EQ(InputManager::levelSettings, lmm->setting);
        // The allowance lives in a settings object that outlasts the run, so each move has to put
        // the runtime value back to the initial one.
        EXPECT_EQ(lmm->setting->ballLimit->RuntimeValue, lmm->setting->ballLimit->InitialValue);
        EXPECT_EQ(m->globalLevelData->score, 0.0f);
        // The screens are back on the waiting panel.
        ASSERT_NE(ui->CurrentPanel(), nullptr);
        EXPECT_EQ(ui->CurrentPanel()->name, "WaitingPanel");
    }
    EXPECT_FALSE(engine::SettingsStore::HasKey("lastClearLevel"));
}

TEST_F(GameScene, ProgressSurvivesARestart) {
    // A first start plays the first level and wins it.
    AutoplayOptions o;
    std::string error;
    o.aim = *AimPlan::Parse("angle:0", error);
    const AutoplayResult first = Autoplay::Play(Start(), o);
    ASSERT_EQ(first.outcome, "success") << first.ToJson();
    ASSERT_EQ(first.level, 0);

    // A new start over the same data folder continues at the next level, with the coins kept.
    PegfallManager* m = Autoplay::OpenGameScene(Start(), error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(PegfallManager::GetLastClearLevel(), 0);
    EXPECT_EQ(m->globalLevelData->currentPlayingLevel, 1);
    EXPECT_EQ(ActiveMap(*m)->name, "Map02");
    EXPECT_EQ(engine::SettingsStore::GetInt("ObtainStarCountInLevel0", 0), 3);
    EXPECT_EQ(Moravel::Core::User::Coin(), 3);

    // Winning that one too adds its coins to the stored ones (the second map's x2 bar sits left
    // of the cup's line).
    o.aim = *AimPlan::Parse("angle:-20", error);
    // The options still name no level, so the run takes the next one from the stored progress,
    // which the check for level 1 confirms.
    const AutoplayResult second = Autoplay::Play(Start(), o);
    ASSERT_EQ(second.outcome, "success") << second.ToJson();
    EXPECT_EQ(second.level, 1);
    EXPECT_EQ(second.coinsEarned, 3);
    // Starts once more just to read the values back from the folder: 3 coins from the first win
    // and 3 from the second make 6.
    Start();
    EXPECT_EQ(PegfallManager::GetLastClearLevel(), 1);
    EXPECT_EQ(Moravel::Core::User::Coin(), 6);
}

// ---------------------------------------------------------------------------------------------

using AutoplayRun = LevelTest;

TEST_F(AutoplayRun, TheSameSeedPlaysTheSameLevelBallForBall) {
    AutoplayOptions o;
    std::string error;
    o.aim = *AimPlan::Parse("random", error);
    o.seed = 7;
    AutoplayResult a = Autoplay::Play(Start(7), o);
    // The first run has to be closed and its folder emptied before the second. Otherwise a stored
    // win would send the second run to the next level, and the two could not be compared.
    app.reset();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    AutoplayResult b = Autoplay::Play(Start(7), o);
    ASSERT_TRUE(a.completed && b.completed);
    // Exact equality without a tolerance, floating-point times included, since one differing
    // random draw or time step would let the runs drift apart.
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.shotTimes, b.shotTimes);
    EXPECT_EQ(a.decisionSeconds, b.decisionSeconds);
    EXPECT_EQ(a.stateLog, b.stateLog);
}

TEST_F(AutoplayRun, EveryAimPlanPlaysToADecision) {
    for (const char* aim : {"sweep", "random", "swipe:-3", "angle:-30"}) {
        SCOPED_TRACE(aim);
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        AutoplayOptions o;
        std::string error;
        o.aim = *AimPlan::Parse(aim, error);
        const AutoplayResult r = Autoplay::Play(Start(), o);
        ASSERT_TRUE(r.completed) << r.ToJson();
        EXPECT_TRUE(r.outcome == "success" || r.outcome == "fail");
        EXPECT_EQ(static_cast<int>(r.shotTimes.size()), r.ballLimit);
        EXPECT_TRUE(r.errors.empty()) << r.ToJson();
        if (o.aim.kind == AimPlan::Kind::Swipe) {
            ASSERT_TRUE(InputManager::Instance);
            EXPECT_NEAR(InputManager::Instance->ballShooter->transform()->position().x, -3.0f, 0.05f);
        }
        if (o.aim.kind == AimPlan::Kind::Angle) {
            ASSERT_TRUE(InputManager::Instance);
            float z = InputManager::Instance->ballShooter->transform()->rotation().eulerAngles().z;
            // The angle is read back in the range 0 to 360, so an aim of -30 appears as 330;
            // subtracting 360 gives -30 again.
            if (z > 180.0f) z -= 360.0f;
            EXPECT_NEAR(z, -30.0f, 0.1f);
        }
    }
}

TEST_F(AutoplayRun, AGivenTimeBudgetEndsTheRunUndecided) {
    AutoplayOptions o;
    std::string error;
    o.aim = *AimPlan::Parse("angle:0", error);
    o.maxSeconds = 2.0;
    const AutoplayResult r = Autoplay::Play(Start(), o);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.outcome, "timeout");
    // Two seconds are too short to pour the whole allowance, so the run is cut off while balls are
    // left, and nothing may be booked.
    EXPECT_LT(r.shotTimes.size(), static_cast<std::size_t>(r.ballLimit));
    EXPECT_FALSE(engine::SettingsStore::HasKey("lastClearLevel"));
}

// Needs no game start, so it is a plain test without the fixture. The rows mark the edges of the
// format: an angle of 60 is accepted and 61 is not, and a missing number, a word or trailing
// characters such as "1x" are rejected.
TEST(AimPlanText, ReadsEveryPlanAndRejectsTheRest) {
    const struct {
        const char* text;
        bool ok;
        AimPlan::Kind kind;
        double value;
    } cases[] = {
        {"sweep", true, AimPlan::Kind::Sweep, 0},       {"random", true, AimPlan::Kind::Random, 0},
        {"angle:-12.5", true, AimPlan::Kind::Angle, -12.5}, {"angle:60", true, AimPlan::Kind::Angle, 60},
        {"swipe:3", true, AimPlan::Kind::Swipe, 3},     {"angle:61", false, {}, 0},
        {"angle:", false, {}, 0},                       {"angle:ten", false, {}, 0},
        {"swipe:1x", false, {}, 0},                     {"left", false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto plan = AimPlan::Parse(c.text, error);
        ASSERT_EQ(plan.has_value(), c.ok);
        if (!c.ok) {
            EXPECT_NE(error.find("--aim"), std::string::npos) << error;
            // Rejected rows stop here, so their kind and value are placeholders that are never
            // compared.
            continue;
        }
        EXPECT_EQ(plan->kind, c.kind);
        EXPECT_DOUBLE_EQ(plan->value, c.value);
        // Writes the plan out and parses it again, which keeps ToString in a form that Parse
        // accepts. Only the kind is compared after the round trip.
        EXPECT_EQ(AimPlan::Parse(plan->ToString(), error)->kind, c.kind);
    }
}

}  // namespace
}  // namespace pegfall::testing

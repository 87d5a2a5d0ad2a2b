// The shipped maps as a player meets them across runs: a retried, next or previous level is
// the same board as a fresh start, obstacles, bombs and knocked-out pins included.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/chains/Pin.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/triggers/clear/GameClearCheckerByBallWeight.h"
#include "game/triggers/obstacles/BallObstacleBase.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Text.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/chains/ChainManager.h"
#include "game/ui/ingame/UIManager.h"
#include "tests/game/level/LevelTestSupport.h"

namespace pegfall::testing {
namespace {

using Script::PegfallManager;

engine::GameObject* ShownMap(const PegfallManager& m) {
    for (const auto& map : m.levelMaps) {
        if (map && map->activeSelf()) return map.get();
    }
    return nullptr;
}

/// Everything a run can break on the shown map, one line per piece: each obstacle and bomb
/// (shown, count left, label, model shown and its scale, collider on) and each pin of the board
/// (model shown, place, collider on, held in place).
std::string Board(const PegfallManager& m) {
    std::ostringstream out;
    engine::GameObject* map = ShownMap(m);
    if (!map) return "no map";
    out << map->name << "\n";
    for (auto* o : map->GetComponentsInChildren<Script::CustomTrigger::BallObstacleBase>(true)) {
        out << o->gameObject()->name << " on=" << o->gameObject()->activeInHierarchy() << " left=" << o->RuntimeBallRemain()
            << " broken=" << o->IsBroken() << " text=" << (o->Text() ? o->Text()->text : "-");
        if (engine::Transform* model = o->Model()) {
            out << " model=" << model->gameObject()->activeSelf() << " scale=" << model->localScale().x;
        }
        out << "\n";
    }
    for (auto* p : map->GetComponentsInChildren<Script::CustomTrigger::Pin>(false)) {
        if (!p->model) continue;
        const engine::Vector3 at = p->model->transform()->position();
        auto* body = p->model->GetComponent<engine::Rigidbody2D>();
        auto* collider = p->model->GetComponent<engine::Collider2D>();
        out << "pin " << p->model->activeSelf() << " " << at.x << "," << at.y << " scale=" << p->model->transform()->localScale().x
            << " hit=" << (collider && collider->enabled()) << " held="
            << (body && body->bodyType() == engine::RigidbodyType2D::Kinematic) << "\n";
    }
    return out.str();
}

AutoplayOptions Play(int level, const char* aim) {
    AutoplayOptions o;
    o.level = level;
    std::string error;
    o.aim = *AimPlan::Parse(aim, error);
    o.maxSeconds = 60.0;
    return o;
}

class ShippedBoard : public LevelTest {};

struct ScreenBox {
    float x0, y0, x1, y1;
    bool Overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

/// The screen box of a world box around `centre`.
ScreenBox OnScreen(const engine::Camera& cam, engine::Vector3 centre, float halfW, float halfH) {
    const engine::Vector3 a = cam.WorldToScreenPoint(centre - engine::Vector3{halfW, halfH, 0.0f});
    const engine::Vector3 b = cam.WorldToScreenPoint(centre + engine::Vector3{halfW, halfH, 0.0f});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

/// Watches every frame of a winning finale on the shipped scene as the player sees it.
class FinaleWatch : public engine::Component {
public:
    std::string TypeName() const override { return "FinaleWatch"; }

    PegfallManager* manager = nullptr;
    UIManager* ui = nullptr;
    engine::Transform* goalDisplay = nullptr;

    bool burstSeen = false;
    bool burstInView = false;
    int framesBurstShownBeforePanel = 0;
    int finaleFrames = 0;
    int framesHudOverGauge = 0;
    std::string hudPiece;

    void LateUpdate() override {
        using GameState = CustomEvent::GlobalGameState::GameState;
        engine::Camera* cam = engine::Camera::main();
        if (!cam || manager->gameState->CurrentState.Value() != GameState::GameOver) return;
        const bool panel = ui->successPanel->activeSelf();
        const bool bottleGone = !manager->coke->transform()->GetChild(0)->gameObject()->activeSelf();
        if (bottleGone && !burstSeen) {
            burstSeen = true;
            // Where the burst is: below the last broken chain.
            const int last = manager->jointBreakEventCount.Value() - 1;
            const engine::Vector3 at = manager->chains[last]->transform()->position() - engine::Vector3{0.0f, 15.0f, 0.0f};
            const engine::Vector3 s = cam->WorldToScreenPoint(at);
            burstInView = s.x >= 0 && s.x <= cam->pixelWidth() && s.y >= 0 && s.y <= cam->pixelHeight();
        }
        if (bottleGone && !panel) ++framesBurstShownBeforePanel;
        if (panel || !ui->runningPanel->activeSelf()) return;
        ++finaleFrames;
        // The goal's bar with the total above it, against every piece of the running HUD.
        const ScreenBox gauge = OnScreen(*cam, goalDisplay->position() + engine::Vector3{0.0f, 0.5f, 0.0f}, 3.4f, 0.9f);
        std::vector<engine::Transform*> hud = ui->runningPanel->transform()->children();
        hud.push_back(ui->levelText->transform());  // the level number sits over the running panel
        for (engine::Transform* piece : hud) {
            auto* rt = piece->gameObject()->GetComponent<engine::RectTransform>();
            if (!rt || !piece->gameObject()->activeInHierarchy()) continue;
            const engine::Rect r = rt->worldRect();
            if (gauge.Overlaps({r.xMin(), r.yMin(), r.xMax(), r.yMax()})) {
                ++framesHudOverGauge;
                hudPiece = piece->gameObject()->name;
            }
        }
    }
};

TEST_F(ShippedBoard, TheFinaleShowsTheBottleBurstBeforeTheSuccessPanelAndKeepsTheGaugeClear) {
    GameApp& game = Start();
    std::string error;
    PegfallManager* m = Autoplay::OpenGameScene(game, error);
    ASSERT_NE(m, nullptr) << error;
    auto* watch = engine::GameObject::Create("Finale watch")->AddComponent<FinaleWatch>();
    watch->manager = m;
    watch->ui = engine::GameObject::Find("Canvas")->GetComponent<UIManager>();
    watch->goalDisplay = m->clearCheckGuage->transform()->Find("Display");
    ASSERT_TRUE(watch->ui && watch->goalDisplay);

    const AutoplayResult r = Autoplay::Play(game, Play(0, "angle:0"));
    ASSERT_EQ(r.outcome, "success") << r.ToJson();
    ASSERT_TRUE(r.colaExploded) << r.ToJson();
    EXPECT_TRUE(watch->burstSeen);
    EXPECT_TRUE(watch->burstInView) << "the burst happened out of the camera's view";
    // The burst stays on screen for a while (at least half a second of frames) before the panel.
    EXPECT_GE(watch->framesBurstShownBeforePanel, 30);
    EXPECT_GT(watch->finaleFrames, 60);
    EXPECT_EQ(watch->framesHudOverGauge, 0) << watch->hudPiece << " covers the goal gauge";
}

TEST_F(ShippedBoard, EveryWaitingScreenHasTheBottleWholeAtItsWaitingPlace) {
    GameApp& game = Start();
    std::string error;
    PegfallManager* m = Autoplay::OpenGameScene(game, error);
    ASSERT_NE(m, nullptr) << error;
    auto expectWaiting = [&](const char* when) {
        SCOPED_TRACE(when);
        game.engine().RunFor(2.5f);
        const engine::Vector3 at = m->coke->transform()->position();
        const engine::Vector3 place = m->cokeInitPosition->position();
        EXPECT_NEAR(at.x, place.x, 1e-3f);
        EXPECT_NEAR(at.y, place.y, 1e-3f);
        for (engine::Transform* part : m->coke->transform()->children()) EXPECT_TRUE(part->gameObject()->activeSelf());
    };
    expectWaiting("first start");
    ASSERT_EQ(Autoplay::Play(game, Play(0, "angle:0")).outcome, "success");  // the bottle burst
    m->RetryCurrentLevel();
    expectWaiting("retry after a win");
    ASSERT_EQ(Autoplay::Play(game, Play(0, "angle:0")).outcome, "success");
    m->GotoNextLevel();
    expectWaiting("next after a win");
    ASSERT_EQ(Autoplay::Play(game, Play(1, "angle:50")).outcome, "fail");  // the bottle went down
    m->GotoPrevLevel();
    expectWaiting("previous after a fail");
}

TEST_F(ShippedBoard, ARetriedBombMapIsTheSameBoardAsAFreshStart) {
    GameApp& game = Start();
    std::string error;
    PegfallManager* m = Autoplay::OpenGameScene(game, error);
    ASSERT_NE(m, nullptr) << error;
    m->GotoLevel(6);
    game.engine().RunFrames(2);
    ASSERT_EQ(ShownMap(*m)->name, "Map07");  // the map whose black hole bomb blasts a cage of pins open
    const std::string fresh = Board(*m);

    for (const char* aim : {"angle:-10", "angle:40"}) {  // a win, then a loss
        SCOPED_TRACE(aim);
        const AutoplayResult r = Autoplay::Play(game, Play(6, aim));
        ASSERT_TRUE(r.completed) << r.ToJson();
        const std::string played = Board(*m);
        ASSERT_NE(played, fresh) << "the run broke nothing: the test shows nothing";
        m->RetryCurrentLevel();
        game.engine().RunFrames(2);
        EXPECT_EQ(Board(*m), fresh);
    }

    // Next and previous bring it back whole as well.
    ASSERT_TRUE(Autoplay::Play(game, Play(6, "angle:-10")).completed);
    m->GotoNextLevel();
    m->GotoPrevLevel();
    game.engine().RunFrames(2);
    EXPECT_EQ(Board(*m), fresh);
}

TEST_F(ShippedBoard, ReachingAFarLevelCostsWhatReachingTheNextDoes) {
    GameApp& game = Start();
    std::string error;
    PegfallManager* m = Autoplay::OpenGameScene(game, error);
    ASSERT_NE(m, nullptr) << error;
    auto objects = [] { return engine::SceneManager::GetActiveScene()->AllObjects().size(); };
    auto frameOfMoves = [&](int level) {
        m->GotoLevel(level);
        return objects();  // before the frame ends: whatever the move left waiting is counted
    };
    const std::size_t near = frameOfMoves(1);
    game.engine().RunFrames(2);
    const std::size_t far = frameOfMoves(999);
    game.engine().RunFrames(2);
    EXPECT_EQ(far, near);
    EXPECT_EQ(m->globalLevelData->currentPlayingLevel, 999);
    EXPECT_EQ(ShownMap(*m)->name, m->levelMaps[999 % 12]->name);  // as 999 next moves from the first map
    EXPECT_EQ(ShownMap(*m)->name, "Map04");
    m->GotoLevel(-2);
    game.engine().RunFrames(1);
    EXPECT_EQ(ShownMap(*m)->name, "Map11");  // two previous moves from the first map: the one before the last

    // Autoplay goes there the same way.
    const AutoplayResult r = Autoplay::Play(game, Play(200, "angle:0"));
    EXPECT_TRUE(r.completed) << r.ToJson();
    EXPECT_EQ(r.level, 200);
    EXPECT_EQ(r.mapName, "Map09");  // 200 modulo the twelve maps
}

TEST_F(ShippedBoard, AStoredLastClearLevelThatWouldOverflowIsClampedAndSaid) {
    for (int stored : {2147483647, 2147483646, -2147483647 - 1}) {
        SCOPED_TRACE(stored);
        errors.clear();
        app.reset();
        engine::Application::SetPersistentDataPath(dataDir.string());
        engine::SettingsStore::Reload();
        engine::SettingsStore::SetInt("lastClearLevel", stored);
        GameApp& game = Start();  // reads the data folder afresh
        std::string error;
        PegfallManager* m = Autoplay::OpenGameScene(game, error);
        ASSERT_NE(m, nullptr) << error;
        const int expected = stored < 0 ? 0 : PegfallManager::kMaxLevelIndex;
        EXPECT_EQ(m->globalLevelData->currentPlayingLevel, expected);
        EXPECT_EQ(engine::GameObject::Find("Canvas")->GetComponent<UIManager>()->levelText->text,
                  "Lv." + std::to_string(expected + 1));
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                                [](const std::string& e) { return e.find("\"lastClearLevel\"") != std::string::npos; }));
        m->GotoNextLevel();  // the last level there is: moves stop at the end
        EXPECT_LE(m->globalLevelData->currentPlayingLevel, PegfallManager::kMaxLevelIndex);
        EXPECT_GE(m->globalLevelData->currentPlayingLevel, expected);
    }
}

TEST_F(ShippedBoard, AutoplayStopsOnATermSignal) {
    GameApp& game = Start();
    std::string error;
    ASSERT_NE(Autoplay::OpenGameScene(game, error), nullptr) << error;
    // The engine turns SIGTERM (and SIGINT) into a quit request, as for the windowed and
    // headless runs; autoplay then ends its run instead of playing on.
    std::raise(SIGTERM);
    AutoplayOptions o = Play(0, "angle:0");
    o.maxSeconds = 100000.0;
    const AutoplayResult r = Autoplay::Play(game, o);
    engine::Application::ClearQuit();
    EXPECT_EQ(r.outcome, "interrupted") << r.ToJson();
    EXPECT_FALSE(r.completed);
    EXPECT_LT(r.gameSeconds, 1.0);
}

}  // namespace
}  // namespace pegfall::testing

// The shipped maps as a player meets them across runs: a retried, next or previous level is
// the same board as a fresh start, obstacles, bombs and knocked-out pins included.
#include <gtest/gtest.h>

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
#include "game/triggers/obstacles/BallObstacleBase.h"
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

TEST_F(ShippedBoard, ARetriedBombMapIsTheSameBoardAsAFreshStart) {
    GameApp& game = Start();
    std::string error;
    PegfallManager* m = Autoplay::OpenGameScene(game, error);
    ASSERT_NE(m, nullptr) << error;
    m->GotoNextLevel();
    m->GotoNextLevel();
    game.engine().RunFrames(2);
    ASSERT_EQ(ShownMap(*m)->name, "Map03");  // the map with the black hole bomb
    const std::string fresh = Board(*m);

    for (const char* aim : {"angle:20", "angle:-40"}) {  // a win, then a loss
        SCOPED_TRACE(aim);
        const AutoplayResult r = Autoplay::Play(game, Play(2, aim));
        ASSERT_TRUE(r.completed) << r.ToJson();
        const std::string played = Board(*m);
        ASSERT_NE(played, fresh) << "the run broke nothing: the test shows nothing";
        m->RetryCurrentLevel();
        game.engine().RunFrames(2);
        EXPECT_EQ(Board(*m), fresh);
    }

    // Next and previous bring it back whole as well.
    ASSERT_TRUE(Autoplay::Play(game, Play(2, "angle:20")).completed);
    m->GotoNextLevel();
    m->GotoPrevLevel();
    game.engine().RunFrames(2);
    EXPECT_EQ(Board(*m), fresh);
}

}  // namespace
}  // namespace pegfall::testing

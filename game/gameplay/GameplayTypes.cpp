/*
 * Fills the type registry with the core of the game: the state enum, the shared data assets and
 * the components that run a level. Each entry ties a name string to a C++ type, and the chained
 * calls add its fields and methods through member pointers. The function keeps no state and only
 * writes into the registry passed to it. The look types of the ball come in through a nested call,
 * so a caller need not register them separately.
 */
#include "game/gameplay/GameplayTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VirtualCamera.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/look/LookTypes.h"
#include "game/gameplay/chains/ChainManager.h"
#include "game/gameplay/level/LevelMapManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/shared/FloatVariable.h"
#include "game/gameplay/shared/GameEvent.h"
#include "game/gameplay/shared/GameEventListener.h"
#include "game/gameplay/shared/GlobalGameState.h"
#include "game/gameplay/shared/IntVariable.h"
#include "game/gameplay/shared/LevelSettings.h"
#include "game/gameplay/shared/PlayingLevelData.h"
#include "game/triggers/clear/GameClearCheckerByBallWeight.h"
#include "game/triggers/clear/GameClearGuage.h"

using CustomEvent::GameEvent;
using CustomEvent::GameEventListener;
using CustomEvent::GlobalGameState;
using DefaultNamespace::Ball;
using Script::LevelMapManager;
using Script::PegfallManager;
using Script::CustomTrigger::GameClearCheckerByBallWeight;
using Script::CustomTrigger::GameClearGuage;

// The using declarations above shorten the C++ names only. The registered names are the plain
// strings below, without a namespace, so two types with the same short name would end up asking
// for the same string.
void RegisterGameplayCoreTypes(engine::TypeRegistry& registry) {
    // Each name is paired with its enumerator, not with a position, so reordering the enum leaves
    // the pairs right. A new state needs its own line here to have a name.
    registry.Enum<GlobalGameState::GameState>("GameState")
        .Value("WaitingForStarting", GlobalGameState::GameState::WaitingForStarting)
        .Value("Running", GlobalGameState::GameState::Running)
        .Value("CheckingClearOrNot", GlobalGameState::GameState::CheckingClearOrNot)
        .Value("OnPause", GlobalGameState::GameState::OnPause)
        .Value("GameOver", GlobalGameState::GameState::GameOver);

    // ---- shared data assets ----
    registry.Asset<GlobalGameState>("GlobalGameState");
    // Raise is the only member exposed, which lets a call list fire the event without any code of
    // its own.
    registry.Asset<GameEvent>("GameEvent").Method("Raise", &GameEvent::Raise);
    // Only the starting value is listed as a field, and Init is the one method offered for
    // binding. FloatVariable below has the same shape, so a change to one usually belongs in both.
    registry.Asset<IntVariable>("IntVariable")
        .Field("InitialValue", &IntVariable::InitialValue)
        .Method("Init", &IntVariable::Init);
    registry.Asset<FloatVariable>("FloatVariable")
        .Field("InitialValue", &FloatVariable::InitialValue)
        .Method("Init", &FloatVariable::Init);
    // Init is wrapped in a lambda that takes just the object and calls it without arguments. A
    // member pointer would carry the method's full parameter list, since default arguments are not
    // part of a function's type.
    registry.Asset<PlayingLevelData>("PlayingLevelData")
        .Field("currentPlayingLevel", &PlayingLevelData::currentPlayingLevel)
        .Field("obtainStarCount", &PlayingLevelData::obtainStarCount)
        .Field("score", &PlayingLevelData::score)
        .Method("Init", [](PlayingLevelData& d) { d.Init(); });
    // The three goal scores are separate fields, and nothing here checks that they rise from one
    // star to three; whoever edits the asset has to keep them in order.
    registry.Asset<LevelSettings>("LevelSettings")
        .Field("ballLimit", &LevelSettings::ballLimit)
        .Field("goalScore", &LevelSettings::goalScore)
        .Field("goalScoreTwoStar", &LevelSettings::goalScoreTwoStar)
        .Field("goalScoreThreeStar", &LevelSettings::goalScoreThreeStar)
        .Method("Init", &LevelSettings::Init);

    // ---- components ----
    registry.Component<GameEventListener>("GameEventListener")
        .Field("gameEvent", &GameEventListener::gameEvent)
        .Field("response", &GameEventListener::response)
        .Method("OnEventRaised", &GameEventListener::OnEventRaised);

    // Both this component and GameClearCheckerByBallWeight list a successStar field. They are
    // separate members, so setting one does not set the other.
    registry.Component<LevelMapManager>("LevelMapManager")
        .Field("setting", &LevelMapManager::setting)
        .Field("successStar", &LevelMapManager::successStar)
        .Method("Init", &LevelMapManager::Init);

    // The spelling and letter case of these strings follow the members exactly, including
    // BallLimitAtETC and clearCheckGuage, and a lookup by name has to match them. The methods at
    // the end are the entry points a scene can call to start, retry or switch levels.
    registry.Component<PegfallManager>("PegfallManager")
        .Field("globalLevelData", &PegfallManager::globalLevelData)
        .Field("gameState", &PegfallManager::gameState)
        .Field("successEvent", &PegfallManager::successEvent)
        .Field("failEvent", &PegfallManager::failEvent)
        .Field("gotoFirstUIEvent", &PegfallManager::gotoFirstUIEvent)
        .Field("timeToWaitforSendingSuccessEventWhenFinishChainBreak",
               &PegfallManager::timeToWaitforSendingSuccessEventWhenFinishChainBreak)
        .Field("clearCheckGuage", &PegfallManager::clearCheckGuage)
        .Field("clearCheckBallMagnitude", &PegfallManager::clearCheckBallMagnitude)
        .Field("ballPrefab", &PegfallManager::ballPrefab)
        .Field("BallLimitAtAndroid", &PegfallManager::BallLimitAtAndroid)
        .Field("BallLimitAtIPhone", &PegfallManager::BallLimitAtIPhone)
        .Field("BallLimitAtETC", &PegfallManager::BallLimitAtETC)
        .Field("levelMapParent", &PegfallManager::levelMapParent)
        .Field("cpiTestLevelMapParent", &PegfallManager::cpiTestLevelMapParent)
        .Field("chains", &PegfallManager::chains)
        .Field("camera", &PegfallManager::camera)
        .Field("coke", &PegfallManager::coke)
        .Field("cokeInitPosition", &PegfallManager::cokeInitPosition)
        .Field("cokeRunningPosition", &PegfallManager::cokeRunningPosition)
        .Field("cokeExplosionDelay", &PegfallManager::cokeExplosionDelay)
        .Field("cokeExplosionPrefab", &PegfallManager::cokeExplosionPrefab)
        .Field("cokeExplosionStrength", &PegfallManager::cokeExplosionStrength)
        .Method("OnGameStart", &PegfallManager::OnGameStart)
        .Method("RetryCurrentLevel", &PegfallManager::RetryCurrentLevel)
        .Method("GotoNextLevel", &PegfallManager::GotoNextLevel)
        .Method("GotoPrevLevel", &PegfallManager::GotoPrevLevel)
        .Method("ForceSuccessTest", &PegfallManager::ForceSuccessTest)
        .Method("ShowCPIMaps", &PegfallManager::ShowCPIMaps)
        .Method("ShowNormalMaps", &PegfallManager::ShowNormalMaps)
        .Method("ShowOnTouchToGameStartEffect", &PegfallManager::ShowOnTouchToGameStartEffect);

    // Some of these values are also written during play. Ball::Init puts score back to 1, so a
    // score set in the editor lasts only until the first Init, and initializeDelay is replaced
    // when an effector sets a new delay. colorMaterialIndex must be a valid slot of the ball's
    // renderer, or colour changes are refused with an error line.
    registry.Component<Ball>("Ball")
        .Field("colorMaterialIndex", &Ball::colorMaterialIndex)
        .Field("initializeDelay", &Ball::initializeDelay)
        .Field("explosion", &Ball::explosion)
        .Field("onBombEffect", &Ball::onBombEffect)
        .Field("onBombStartToBreakEffect", &Ball::onBombStartToBreakEffect)
        .Field("score", &Ball::score);
    // The ball template carries a BallLook, so the look registers with the ball.
    Script::Look::RegisterLookTypes(registry);

    // One gauge width is listed for each star count, so a change in the number of stars needs a
    // matching field here.
    registry.Component<GameClearCheckerByBallWeight>("GameClearCheckerByBallWeight")
        .Field("globalLevelData", &GameClearCheckerByBallWeight::globalLevelData)
        .Field("scoreValue", &GameClearCheckerByBallWeight::scoreValue)
        .Field("successStar", &GameClearCheckerByBallWeight::successStar)
        .Field("text", &GameClearCheckerByBallWeight::text)
        .Field("starGuage", &GameClearCheckerByBallWeight::starGuage)
        .Field("oneStarWidthOfGuage", &GameClearCheckerByBallWeight::oneStarWidthOfGuage)
        .Field("twoStarWidthOfGuage", &GameClearCheckerByBallWeight::twoStarWidthOfGuage)
        .Field("threeStarWidthOfGuage", &GameClearCheckerByBallWeight::threeStarWidthOfGuage);

    // These are the gauge's own fields; the checker above reaches a gauge through its separate
    // starGuage field.
    registry.Component<GameClearGuage>("GameClearGuage")
        .Field("stars", &GameClearGuage::stars)
        .Field("guageLine", &GameClearGuage::guageLine)
        .Field("guageLineRayCastStartPoints", &GameClearGuage::guageLineRayCastStartPoints);
}

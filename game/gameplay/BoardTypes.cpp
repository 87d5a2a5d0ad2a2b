/*
 * Fills the type registry with the board's types, tying a name string to each C++ type, enum
 * value, field and method it lists. It holds no state of its own: one function runs from top to
 * bottom and writes everything into the registry it is given. Enums get named values, components
 * and the theme asset get member pointers, and the tween types are added by a call into the
 * engine.
 */
#include "game/gameplay/BoardTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenTypes.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/chains/ChainManager.h"
#include "game/gameplay/chains/DeadZone.h"
#include "game/gameplay/chains/JointExtension.h"
#include "game/gameplay/chains/Pin.h"
#include "game/gameplay/chains/PinParent.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/moving/CinemachineShaker.h"
#include "game/gameplay/moving/MovingObject.h"
#include "game/gameplay/moving/RandomColor.h"
#include "game/gameplay/moving/RotationObject.h"
#include "game/gameplay/moving/Theme.h"
#include "game/gameplay/moving/ThemeManager.h"

// The strings are independent of the C++ identifiers. Renaming a member breaks the build here
// until the pointer is changed, while changing a string compiles quietly and alters the registered
// name. A new member gets no name until it has its own entry in the chain.
void RegisterGameplayBoardTypes(engine::TypeRegistry& registry) {
    using Script::CustomTrigger::Pin;
    using Script::CustomTrigger::PinParent;

    // ---- input and shooting ----
    registry.Enum<InputManager::ShootingType>("ShootingType")
        .Value("ARROW_TIMING", InputManager::ShootingType::ARROW_TIMING)
        .Value("SWIPE", InputManager::ShootingType::SWIPE);
    // The ShootingType names go in just before this component, which lists a shootingType field.
    // The "Guage" spelling follows the member, so a lookup by name has to use it too.
    registry.Component<InputManager>("InputManager")
        .Field("shootingType", &InputManager::shootingType)
        .Field("ballShooter", &InputManager::ballShooter)
        .Field("ballShooterArrowGuage", &InputManager::ballShooterArrowGuage)
        .Field("arrowTimingFirePosition", &InputManager::arrowTimingFirePosition)
        .Field("forceMagnitude", &InputManager::forceMagnitude)
        .Field("scoreValue", &InputManager::scoreValue)
        .Field("guideArrowAliveSec", &InputManager::guideArrowAliveSec)
        .Field("shootInterval", &InputManager::shootInterval)
        .Field("gameState", &InputManager::gameState)
        .Field("angleControlSensitivity", &InputManager::angleControlSensitivity)
        .Field("swipeControlSensitivity", &InputManager::swipeControlSensitivity)
        .Field("swipeXLimitMax", &InputManager::swipeXLimitMax)
        .Field("swipeXLimitMin", &InputManager::swipeXLimitMin)
        .Method("Init", &InputManager::Init)
        .Method("UnlimitBallTest", &InputManager::UnlimitBallTest);

    // ---- chains, pins, dead zone ----
    registry.Component<ChainManager>("ChainManager")
        .Field("breakForce", &ChainManager::breakForce)
        .Field("breakForceForDevBuild", &ChainManager::breakForceForDevBuild)
        .Field("weakBreakForce", &ChainManager::weakBreakForce)
        .Field("scoreMultiplyer", &ChainManager::scoreMultiplyer)
        .Field("scoreText", &ChainManager::scoreText)
        .Field("isFirstLine", &ChainManager::isFirstLine)
        .Field("scoreValue", &ChainManager::scoreValue)
        .Method("Init", &ChainManager::Init)
        .Method("BreakWholeJoints", &ChainManager::BreakWholeJoints);
    // Registered by type and name alone; no field or method is exposed here.
    registry.Component<Script::JointExtension>("JointExtension");
    // The short name Pin comes from the using declaration above, and the registered name carries
    // no namespace either.
    registry.Component<Pin>("Pin").Field("model", &Pin::model).Method("Init", &Pin::Init).Method(
        "HitOnExplosion", &Pin::HitOnExplosion);
    // The normal, wood and dark pins run parallel to the gameTheme values and to the three theme
    // fields of ThemeManager below. A further theme would touch all of these lists.
    registry.Component<PinParent>("PinParent")
        .Field("theme", &PinParent::theme)
        .Field("normalPin", &PinParent::normalPin)
        .Field("woodPin", &PinParent::woodPin)
        .Field("darkPin", &PinParent::darkPin);
    registry.Component<DeadZone>("DeadZone");

    // ---- moving parts ----
    engine::RegisterTweenTypes(registry);
    // The engine's tween types are registered before this component and RotationObject, both of
    // which list a moveEase field.
    registry.Component<Moving::MovingObject>("MovingObject")
        .Field("startDelay", &Moving::MovingObject::startDelay)
        .Field("moveToward", &Moving::MovingObject::moveToward)
        .Field("durationToMove", &Moving::MovingObject::durationToMove)
        .Field("moveEase", &Moving::MovingObject::moveEase)
        .Field("loop", &Moving::MovingObject::loop)
        .Field("pingpong", &Moving::MovingObject::pingpong)
        .Method("Init", &Moving::MovingObject::Init);
    // Mirrors MovingObject, but lists no start delay.
    registry.Component<Moving::RotationObject>("RotationObject")
        .Field("rotateTo", &Moving::RotationObject::rotateTo)
        .Field("durationToRotate", &Moving::RotationObject::durationToRotate)
        .Field("moveEase", &Moving::RotationObject::moveEase)
        .Field("loop", &Moving::RotationObject::loop)
        .Field("pingpong", &Moving::RotationObject::pingpong)
        .Method("Init", &Moving::RotationObject::Init);

    // ---- theme and camera ----
    registry.Enum<Theme::gameTheme>("gameTheme")
        .Value("NORMAL", Theme::gameTheme::NORMAL)
        .Value("WOOD", Theme::gameTheme::WOOD)
        .Value("DARK", Theme::gameTheme::DARK);
    // Registered as an asset, not as a component, and with methods only: no field of the theme is
    // listed.
    registry.Asset<Theme>("Theme").Method("Init", &Theme::Init).Method("SaveToPrefs", &Theme::SaveToPrefs);
    registry.Component<Script::ThemeManager>("ThemeManager")
        .Field("theme", &Script::ThemeManager::theme)
        .Field("normalTheme", &Script::ThemeManager::normalTheme)
        .Field("woodTheme", &Script::ThemeManager::woodTheme)
        .Field("darkTheme", &Script::ThemeManager::darkTheme);
    registry.Component<RandomColor>("RandomColor");
    registry.Component<CameraUtil::CinemachineShaker>("CinemachineShaker");
}

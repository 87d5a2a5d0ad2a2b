/*
 * Fills the type registry with the zones that balls pass through and the obstacles that they hit.
 * Each entry ties a string name to a class and lists members under the strings that data files use
 * for them. A subclass lists its additions and points to its parent through Base, so a member
 * listed on BallObstacleBase is not repeated on the bombs. In this function each parent is
 * registered ahead of the types that name it.
 */
#include "game/triggers/TriggerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenTypes.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Ease.h"
#include "game/triggers/obstacles/BallObstacleBase.h"
#include "game/triggers/obstacles/BlackHoleBomb.h"
#include "game/triggers/obstacles/BreakableBlock.h"
#include "game/triggers/obstacles/RainbowBomb.h"
#include "game/triggers/passthrough/BallAligner.h"
#include "game/triggers/passthrough/BallModifier.h"
#include "game/triggers/passthrough/BallMultiplyer.h"
#include "game/triggers/passthrough/BallPassThroughBase.h"
#include "game/triggers/passthrough/Blackhole.h"
#include "game/triggers/passthrough/Morpher.h"

using namespace Script::CustomTrigger;
using DefaultNamespace::BallAligner;

// BallObstacleBase declares this function a friend, which is what lets it take the address of
// non-public members such as model and textMeshPro. A change to the signature has to be made in
// that friend declaration too.
void RegisterTriggerTypes(engine::TypeRegistry& registry) {
    // Runs ahead of the component entries, so the ease names are already registered when
    // growthEffectEase is listed below.
    engine::RegisterTweenTypes(registry);

    // ---- pass-through zones ----
    registry.Component<BallPassThroughBase>("BallPassThroughBase")
        .Field("multiplyDelay", &BallPassThroughBase::multiplyDelay)
        .Field("passThroughEffect", &BallPassThroughBase::passThroughEffect)
        .Field("textMeshPro", &BallPassThroughBase::textMeshPro);
    // Base takes the parent's registered string, not its C++ type, so renaming an entry means
    // changing each Base call that uses the name.
    registry.Component<BallModifier>("BallModifier")
        .Base("BallPassThroughBase")
        .Field("scaleModifier", &BallModifier::scaleModifier)
        .Field("changeColorMat", &BallModifier::changeColorMat);
    registry.Component<Blackhole>("Blackhole")
        .Base("BallPassThroughBase")
        .Field("pareHole", &Blackhole::pareHole)
        .Field("sinkingDuration", &Blackhole::sinkingDuration);
    registry.Component<Morpher>("Morpher")
        .Base("BallPassThroughBase")
        .Field("willBeChangePrefab", &Morpher::willBeChangePrefab);
    // No Base here: multiplyDelay and passThroughEffect are this class's own entries, and a field
    // added to the BallPassThroughBase entry does not show up on this one.
    registry.Component<BallMultiplyer>("BallMultiplyer")
        .Field("multiplyer", &BallMultiplyer::multiplyer)
        .Field("changeColorMat", &BallMultiplyer::changeColorMat)
        .Field("multiplyDelay", &BallMultiplyer::multiplyDelay)
        .Field("velocityWhenMultiply", &BallMultiplyer::velocityWhenMultiply)
        .Field("passThroughEffect", &BallMultiplyer::passThroughEffect)
        .Field("multiplyerText", &BallMultiplyer::multiplyerText);
    registry.Component<BallAligner>("BallAligner")
        .Field("ballExitPoints", &BallAligner::ballExitPoints)
        .Method("Init", &BallAligner::Init);

    // ---- obstacles and bombs ----
    registry.Component<BallObstacleBase>("BallObstacleBase")
        .Field("ballOnHitCount", &BallObstacleBase::ballOnHitCount)
        .Field("model", &BallObstacleBase::model)
        .Field("textMeshPro", &BallObstacleBase::textMeshPro)
        .Field("reduceEffectColor", &BallObstacleBase::reduceEffectColor)
        .Field("onHitEffect", &BallObstacleBase::onHitEffect)
        .Field("breakEffect", &BallObstacleBase::breakEffect)
        .Method("Init", &BallObstacleBase::Init);
    registry.Component<BreakableBlock>("BreakableBlock").Base("BallObstacleBase");
    registry.Component<BlackHoleBomb>("BlackHoleBomb")
        .Base("BallObstacleBase")
        .Field("explosion", &BlackHoleBomb::explosion)
        .Field("modelRenderer", &BlackHoleBomb::modelRenderer)
        .Field("onHitMaterial", &BlackHoleBomb::onHitMaterial)
        .Field("explosionRadius", &BlackHoleBomb::explosionRadius)
        .Field("explosionLayerMask", &BlackHoleBomb::explosionLayerMask);
    // Two steps deep: explosionRadius comes from the BlackHoleBomb entry and ballOnHitCount from
    // BallObstacleBase.
    registry.Component<RainbowBomb>("RainbowBomb")
        .Base("BlackHoleBomb")
        .Field("maxBombScale", &RainbowBomb::maxBombScale)
        .Field("growthEffectEase", &RainbowBomb::growthEffectEase)
        .Field("onBombBallCount", &RainbowBomb::onBombBallCount)
        .Field("randomColorMats", &RainbowBomb::randomColorMats);
}

#include "game/gameplay/chains/ChainManager.h"

#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TransformTweens.h"
#include "game/framework/buildtools/BuildSetting.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/moving/CinemachineShaker.h"
#include "game/gameplay/shared/NumberFormat.h"

namespace {

// The camera shake of a breaking chain.
constexpr float kBreakShakeIntensity = 1.0f;
constexpr float kBreakShakeSeconds = 1.0f;
// How long the links of a broken chain take to shrink away.
constexpr float kLinkShrinkSeconds = 1.0f;

}  // namespace

bool ChainManager::ActiveUnderChain(const engine::Component& part) const {
    for (const engine::Transform* t = part.transform(); t && t != transform(); t = t->parent()) {
        if (!t->gameObject()->activeSelf()) return false;
    }
    return true;
}

void ChainManager::Awake() {
    joints.clear();
    initPositions.clear();
    // Inactive links are left out. Their activity is judged by their own flags up to the chain:
    // while the chain itself is being activated its children's hierarchy state is not updated
    // yet when this runs.
    for (engine::Joint2D* joint : gameObject()->GetComponentsInChildren<engine::Joint2D>(true)) {
        if (!ActiveUnderChain(*joint)) continue;
        joints.emplace_back(joint);
        initPositions.push_back(joint->transform()->position());
    }
    Init();
}

float ChainManager::BreakForceFor(int index, int count) const {
    if (Moravel::BuildTools::BuildSetting::IS_DEV()) return breakForceForDevBuild;
    return index == count / 2 ? weakBreakForce : breakForce;
}

void ChainManager::Init() {
    const int n = static_cast<int>(joints.size());
    for (int i = 0; i < n; ++i) {
        engine::Joint2D* joint = joints[static_cast<std::size_t>(i)].get();
        if (!joint) continue;
        joint->SetBreakForce(isFirstLine ? std::numeric_limits<float>::infinity() : BreakForceFor(i, n));
        joint->transform()->SetPosition(initPositions[static_cast<std::size_t>(i)]);
    }
    if (scoreText) scoreText->text = "x" + Script::NumberFormat::Float(scoreMultiplyer);
    isWaitingForBreaking = true;
}

void ChainManager::BreakWholeJoints() {
    for (const auto& handle : joints) {
        engine::Joint2D* joint = handle.get();
        if (!joint) continue;
        if (engine::Rigidbody2D* body = joint->GetComponent<engine::Rigidbody2D>()) {
            body->SetBodyType(engine::RigidbodyType2D::Dynamic);
        }
    }
    OnBreakChain();
}

void ChainManager::OnBreakChain() {
    if (!isWaitingForBreaking) return;

    if (auto manager = Script::PegfallManager::Instance) {
        manager->jointBreakEventCount.SetValue(manager->jointBreakEventCount.Value() + 1);
    } else {
        engine::Debug::LogError("[ChainManager] '" + gameObject()->name + "' broke but there is no PegfallManager to count it");
    }

    if (CameraUtil::CinemachineShaker::Instance) {
        CameraUtil::CinemachineShaker::Instance->ShakeCamera(kBreakShakeIntensity, kBreakShakeSeconds);
    } else {
        engine::Debug::LogError("[ChainManager] no CinemachineShaker in the scene: the chain break does not shake the camera");
    }

    if (scoreValue) {
        // The score reached at the win becomes the base that every later chain multiplies, so
        // the multipliers replace each other instead of compounding.
        if (isFirstLine) scoreValue->InitialValue = scoreValue->RuntimeValue;
        scoreValue->RuntimeValue = scoreValue->InitialValue * scoreMultiplyer;
    } else {
        engine::Debug::LogError("[ChainManager] '" + gameObject()->name + "' has no scoreValue: the score is not multiplied");
    }

    isWaitingForBreaking = false;

    for (const auto& handle : joints) {
        engine::Joint2D* joint = handle.get();
        if (!joint) continue;
        joint->SetBreakForce(0.0f);
        joint->SetEnabled(false);
        engine::TransformTweens::DOScale(joint->transform(), 0.0f, kLinkShrinkSeconds).SetEase(engine::Ease::OutQuad);
    }
}

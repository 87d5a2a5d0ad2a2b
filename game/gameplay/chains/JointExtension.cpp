/*
 * Awake looks up the owning chain once and each joint break is forwarded to it; the chain ignores
 * repeats, so several links may break in one run.
 */
#include "game/gameplay/chains/JointExtension.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/chains/ChainManager.h"

namespace Script {

void JointExtension::Awake() {
    chainManager = GetComponentInParent<ChainManager>();
    if (!chainManager) {
        engine::Debug::LogError("[JointExtension] link '" + gameObject()->name + "' lies under no ChainManager");
    }
}

void JointExtension::OnJointBreak2D(engine::Joint2D* /*joint*/) {
    if (chainManager) chainManager->OnBreakChain();
}

}  // namespace Script

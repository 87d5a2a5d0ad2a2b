#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "game/gameplay/shared/FloatVariable.h"
#include "game/gameplay/shared/IInitializable.h"

namespace engine {
class Joint2D;
class TextMesh;
}  // namespace engine

/// A chain: a row of links (its children) joined by 2D joints. It breaks as a whole, once per
/// run, the first time any joint gives way or when the finale breaks a first-line chain; each
/// break is counted by the level manager, shakes the camera and sets the score to the base times
/// this chain's multiplier.
class ChainManager : public engine::Component, public Script::CustomTrigger::IInitializable {
public:
    ChainManager() = default;
    ~ChainManager() override = default;
    std::string TypeName() const override { return "ChainManager"; }

    // ---- editor ----
    /// Break force of an ordinary joint.
    float breakForce = 1000.0f;
    /// Break force of every joint in development builds.
    float breakForceForDevBuild = 1000.0f;
    /// Break force of the middle joint (index n / 2).
    float weakBreakForce = 700.0f;
    float scoreMultiplyer = 1.0f;
    /// The label showing "x<multiplier>" (optional).
    engine::Handle<engine::TextMesh> scoreText;
    /// Cannot break by force; broken by code when the level is won.
    bool isFirstLine = false;
    std::shared_ptr<FloatVariable> scoreValue;

    // ---- found when created ----
    /// The chain's active 2D joints, in hierarchy order.
    std::vector<engine::Handle<engine::Joint2D>> joints;
    /// The position of each joint's link when created.
    std::vector<engine::Vector3> initPositions;
    /// The chain is whole and may still break in this run.
    bool isWaitingForBreaking = false;

    void Awake() override;

    /// Prepares the chain for a run: break forces by index and build (infinite for a first-line
    /// chain), links back to their first positions, the label, whole again.
    void Init() override;
    /// Breaks the chain by code: every link becomes dynamic, then OnBreakChain().
    void BreakWholeJoints();
    /// The chain's break; does nothing when it already broke in this run.
    void OnBreakChain();
    /// The break force joint `index` of `count` gets (before the first-line rule).
    float BreakForceFor(int index, int count) const;

private:
    /// The part and every object between it and the chain's root are active themselves.
    bool ActiveUnderChain(const engine::Component& part) const;
};

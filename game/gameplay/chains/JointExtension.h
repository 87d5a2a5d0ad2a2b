#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class ChainManager;

namespace Script {

/// On every link of a chain: passes the break of the link's joint on to its chain.
class JointExtension : public engine::Component {
public:
    std::string TypeName() const override { return "JointExtension"; }

    /// The chain among the link's parents, found when the link is created.
    engine::Handle<ChainManager> chainManager;

    void Awake() override;
    void OnJointBreak2D(engine::Joint2D* joint) override;
};

}  // namespace Script

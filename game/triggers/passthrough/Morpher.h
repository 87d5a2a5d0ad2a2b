#pragma once
#include <string>

#include "engine/core/ObjectTemplate.h"
#include "game/triggers/passthrough/BallPassThroughBase.h"

namespace Script::CustomTrigger {

/// A zone that turns a passing ball into a ball of another kind, keeping its velocity.
class Morpher : public BallPassThroughBase {
public:
    std::string TypeName() const override { return "Morpher"; }

    /// The ball template the passing ball becomes.
    engine::ObjectTemplate willBeChangePrefab;

    /// The common pass on the old ball, then the old ball is removed and a ball of
    /// willBeChangePrefab appears at the hit point (no random offset) with the old velocity and
    /// no last effector. Without a template or a level manager the old ball is kept.
    void TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) override;
};

}  // namespace Script::CustomTrigger

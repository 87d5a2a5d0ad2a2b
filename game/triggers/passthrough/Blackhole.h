#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "game/triggers/passthrough/BallPassThroughBase.h"

namespace Script::CustomTrigger {

/// A hole that swallows a ball and lets it out of its paired hole. A ball goes through at most
/// one black hole in its life (until the ball is reset), so the exit hole never takes it back.
class Blackhole : public BallPassThroughBase {
public:
    std::string TypeName() const override { return "Blackhole"; }

    /// The paired exit hole; the ball comes out at its world position.
    engine::Handle<engine::GameObject> pareHole;

    /// A ball that has already passed a black hole is left alone entirely. Otherwise the ball is
    /// marked, the common pass runs, and the ball sinks for sinkingDuration and comes out at the
    /// paired hole.
    void TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) override;

    float SinkingDuration() const { return sinkingDuration; }

private:
    friend void ::RegisterTriggerTypes(engine::TypeRegistry& registry);

    /// Seconds the ball takes to sink.
    float sinkingDuration = 1.0f;
};

}  // namespace Script::CustomTrigger

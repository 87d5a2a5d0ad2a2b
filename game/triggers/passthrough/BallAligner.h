#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/gameplay/shared/IInitializable.h"
#include "game/gameplay/shared/ITriggerEnterCustom.h"

namespace engine {
class TypeRegistry;
}

void RegisterTriggerTypes(engine::TypeRegistry& registry);

namespace DefaultNamespace {

/// A zone with exit points for lining balls up. It has no effect on a ball yet: a ball that
/// crosses it keeps its re-effect settings (the crossing only restarts the ball's own delay).
class BallAligner : public engine::Component,
                    public Script::CustomTrigger::ITriggerEnterCustom,
                    public Script::CustomTrigger::IInitializable {
public:
    std::string TypeName() const override { return "BallAligner"; }

    std::vector<engine::Handle<engine::Transform>> ballExitPoints;

    /// Forgets every temporary align point.
    void Init() override;
    /// Does nothing.
    void TriggerEnterByRaycast(Ball* host, const engine::Vector3& position) override;

    const std::map<std::string, engine::Handle<engine::Transform>>& TemporaryAlignPoints() const {
        return temporaryAlignPoints;
    }

private:
    friend void ::RegisterTriggerTypes(engine::TypeRegistry& registry);
    std::map<std::string, engine::Handle<engine::Transform>> temporaryAlignPoints;
};

}  // namespace DefaultNamespace

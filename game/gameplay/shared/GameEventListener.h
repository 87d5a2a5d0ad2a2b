#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventCallList.h"
#include "game/gameplay/shared/GameEvent.h"

namespace CustomEvent {

/// Runs its `response` whenever its `gameEvent` is raised, while it is enabled.
class GameEventListener : public engine::Component {
public:
    std::string TypeName() const override { return "GameEventListener"; }

    /// The event listened to (editor).
    std::shared_ptr<GameEvent> gameEvent;
    /// The calls made when the event is raised (editor; run-time listeners may be added).
    engine::EventCallList response;

    void OnEnable() override;
    void OnDisable() override;
    /// Invokes `response`.
    void OnEventRaised();
};

}  // namespace CustomEvent

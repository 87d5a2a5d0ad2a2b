/*
 * Ties registration with the event to the component's enabled time and forwards each raise to the
 * response.
 */
#include "game/gameplay/shared/GameEventListener.h"

namespace CustomEvent {

void GameEventListener::OnEnable() {
    if (gameEvent) gameEvent->RegisterListener(this);
}

void GameEventListener::OnDisable() {
    if (gameEvent) gameEvent->UnregisterListener(this);
}

void GameEventListener::OnEventRaised() { response.Invoke(); }

}  // namespace CustomEvent

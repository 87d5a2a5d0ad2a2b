/*
 * Invokes the click listeners from the press handler and leaves the click handler empty, so one
 * tap cannot fire twice.
 */
#include "game/metagame/uiframework/FastButton.h"

#include "engine/core/Time.h"

namespace Moravel::UI {

void FastButton::OnPointerDown(engine::PointerEventData& eventData) {
    engine::Selectable::OnPointerDown(eventData);
    const double now = Now();
    if (now - sec < kInterval) return;
    onClick.Invoke();
    // Reads the clock again, so the interval starts after the listeners return.
    sec = static_cast<float>(Now());
}

void FastButton::OnPointerClick(engine::PointerEventData&) {}

void FastButton::SetClock(Clock clock) { clock_ = std::move(clock); }

double FastButton::Now() { return clock_ ? clock_() : engine::Time::realtimeSinceStartup; }

}  // namespace Moravel::UI

#pragma once
#include <functional>
#include <string>

#include "engine/ui/Button.h"

namespace Moravel::UI {

/// A button that fires when the finger goes down on it, not when it is lifted, and at most once
/// per half second of real time (so pauses and the game's time scale do not change the rule).
/// It fires whether or not it is interactable; only its pressed look follows that setting.
class FastButton : public engine::Button {
public:
    std::string TypeName() const override { return "FastButton"; }

    /// The real time (seconds since the application started) at which it last fired; 0 at first,
    /// so a press within the first half second does not fire.
    float sec = 0.0f;

    /// The shortest real time between two firings, in seconds.
    static constexpr float kInterval = 0.5f;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    /// A release over the button does nothing: it already fired on the press.
    void OnPointerClick(engine::PointerEventData& eventData) override;

    /// The real-time clock the button reads; the engine's real time unless set (tests).
    using Clock = std::function<double()>;
    static void SetClock(Clock clock);

private:
    static double Now();
    static inline Clock clock_;
};

}  // namespace Moravel::UI

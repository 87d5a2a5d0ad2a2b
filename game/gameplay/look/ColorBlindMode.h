#pragma once

namespace Script::Look {

/// The colour-blind look: every ball also carries the mark of its colour (BallColorMark). The
/// choice is kept in the settings store under "isColorBlindOn" (1 = on, default 0).
class ColorBlindMode {
public:
    static constexpr const char* kPrefsKey = "isColorBlindOn";

    /// Whether the marks are drawn (as last loaded or set).
    static bool IsOn() { return on_; }
    /// Reads the stored choice (the game scene's board does it when it starts).
    static void Load();
    /// Switches the marks and stores the choice at once.
    static void Set(bool on);

private:
    static inline bool on_ = false;
};

}  // namespace Script::Look

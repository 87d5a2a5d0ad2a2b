#pragma once

namespace Script::CustomTrigger {

/// A clear checker: how many stars the level has reached and whether it counts as cleared.
class IClearChecker {
public:
    virtual ~IClearChecker() = default;
    /// Stars reached so far, 0 to 3.
    virtual int CurrentStar() const = 0;
    /// Whether the level counts as cleared now.
    virtual bool IsClear() const = 0;
};

}  // namespace Script::CustomTrigger

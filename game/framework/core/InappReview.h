#pragma once

namespace Moravel::Core {

/// The in-app review request. This build has no review service: Show does nothing.
class InappReview {
public:
    static void Show() {}
};

}  // namespace Moravel::Core

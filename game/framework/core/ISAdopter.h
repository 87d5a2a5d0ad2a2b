#pragma once
#include "engine/core/Component.h"

namespace Moravel::Ads::Adopter {

/// The ad network adapter's component. This build has no ad network: the component has no
/// behaviour and `singleton` is never set.
class ISAdopter : public engine::Component {
public:
    static inline ISAdopter* singleton = nullptr;
    std::string TypeName() const override { return "ISAdopter"; }
};

}  // namespace Moravel::Ads::Adopter

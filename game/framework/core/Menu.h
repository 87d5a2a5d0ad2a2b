#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Moravel::Core {

/// A marker component of the menu objects; no fields and no behaviour.
class Menu : public engine::Component {
public:
    std::string TypeName() const override { return "Menu"; }
};

}  // namespace Moravel::Core

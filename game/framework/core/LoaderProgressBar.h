#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "game/framework/core/Loader.h"

namespace Moravel::Core {

/// The loader scene's bar: fills `fill` (a filled image) with the loader's progress each frame.
class LoaderProgressBar : public engine::Component {
public:
    std::string TypeName() const override { return "LoaderProgressBar"; }
    engine::Handle<Loader> loader;
    engine::Handle<engine::Image> fill;
    void Update() override;
};

}  // namespace Moravel::Core

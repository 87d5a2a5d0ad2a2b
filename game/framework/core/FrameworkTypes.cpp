/*
 * Enters the start-up components in the type registry under the same strings their TypeName
 * methods return, and registers the table parser that Loader creates by name, so this has to run
 * before Loader starts.
 */
#include "game/framework/core/FrameworkTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/framework/core/App.h"
#include "game/framework/core/Loader.h"
#include "game/framework/core/LoaderProgressBar.h"
#include "game/framework/core/Menu.h"
#include "game/framework/statics/ParserRegistry.h"

namespace Moravel::Core {

void RegisterFrameworkTypes(engine::TypeRegistry& registry) {
    registry.Component<App>("App");
    registry.Component<Loader>("Loader");
    registry.Component<Menu>("Menu");
    registry.Component<LoaderProgressBar>("LoaderProgressBar")
        .Field("loader", &LoaderProgressBar::loader)
        .Field("fill", &LoaderProgressBar::fill);
    Statics::ParserRegistry::RegisterGameParser();
}

}  // namespace Moravel::Core

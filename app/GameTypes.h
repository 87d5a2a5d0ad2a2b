#pragma once

namespace pegfall {

/// Registers every component and data-asset type of the engine and the game with the global
/// type registry, so scene and template files can name them. Safe to call more than once.
void RegisterGameTypes();

}  // namespace pegfall

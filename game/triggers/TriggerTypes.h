#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the board's special zones (modifiers, black holes, morphers, multipliers, the
/// aligner, obstacles and bombs) with their editor-set fields, so scene and template files can
/// name them. Also registers the names of the ease curves, which the rainbow bomb's growth ease
/// is read as.
void RegisterTriggerTypes(engine::TypeRegistry& registry);

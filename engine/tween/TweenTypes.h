#pragma once

namespace engine {

class TypeRegistry;

/// Registers the ease names ("Linear", "OutQuad", ...) so files can name an ease. Safe to call
/// more than once.
void RegisterTweenTypes(TypeRegistry& registry);

}  // namespace engine

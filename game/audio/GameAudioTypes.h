#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the game's sound components (the sound director, the click sounds and the sound
/// controls) with their scene-set fields and the methods scene call lists may bind.
void RegisterGameAudioTypes(engine::TypeRegistry& registry);

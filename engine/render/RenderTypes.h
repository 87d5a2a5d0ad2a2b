#pragma once

namespace engine {

class TypeRegistry;

/// Registers the render module's components (Camera, VirtualCamera, MeshRenderer, SpriteRenderer,
/// TrailRenderer, TextMesh, ParticleEffect), the data asset type Material and their enums, so
/// scene and template files can name them and Instantiate copies them. Call once at start-up
/// (again is harmless).
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine

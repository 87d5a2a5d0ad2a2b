#pragma once
#include <string>
#include <string_view>

#include "engine/core/SceneManager.h"

namespace engine {

class Scene;

/// Scene files: the objects of a scene as JSON under the packed resources (format in
/// docs/scene-format.md). Objects may be template instances with overrides, and component
/// fields may name objects of the same file, templates and data assets by path.
class SceneFile {
public:
    /// Builds the objects of the scene file at resource path `path` ("scenes/Game" or
    /// "scenes/Game.json") into `scene`. Awake/OnEnable of the new components run once all fields
    /// are set (at the end of the enclosing Engine::AwakeBatch when one is open, as during
    /// SceneManager loads). On bad input nothing of the file stays in the scene, the error, naming
    /// the file, the object and the field, is logged and copied to `error`, and false is returned.
    static bool Load(Scene& scene, const std::string& path, std::string* error = nullptr);
    /// Same for a document already in memory; `fileName` names it in errors.
    static bool LoadText(Scene& scene, std::string_view text, const std::string& fileName, std::string* error = nullptr);
    /// A content loader for SceneManager::SetContentLoader: a scene called N is read from
    /// "<folder>/N.json" under the resources root.
    static SceneContentLoader ContentLoader(std::string folder = "scenes");
    /// Sets ContentLoader(folder) as the running engine's scene loader.
    static void Install(std::string folder = "scenes");
};

}  // namespace engine

#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;
class GameObject;

enum class LoadSceneMode { Single, Additive };

/// Fills an empty scene with the content of the scene called scene.name(); false on failure
/// (the scene is then dropped, nothing half-loaded stays).
using SceneContentLoader = std::function<bool(Scene& scene)>;

/// Loading and unloading scenes. Requests made during a frame take effect at its end.
class SceneManager {
public:
    /// The build list: index 0 is the loader scene, 1 the game scene.
    static void SetBuildList(std::vector<std::string> sceneNames);
    static const std::vector<std::string>& BuildList();
    static void SetContentLoader(SceneContentLoader loader);
    /// A second name for a scene: loading `alias` loads the scene `name` (which keeps its own name).
    static void SetSceneAlias(const std::string& alias, const std::string& name);
    /// The scene a name loads: the aliased scene, or the name itself.
    static std::string ResolveSceneName(const std::string& name);

    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads now (outside the frame loop: start-up, tools, tests). Returns the scene or nullptr.
    static Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void UnloadSceneAsync(const std::string& name);
    /// Scene loads that failed in the current engine so far (a run whose scene did not load
    /// ends with an error status).
    static int FailedLoadCount();
    /// An empty scene made in code, added and made active when none is.
    static Scene* CreateScene(const std::string& name);

    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    /// Keeps a root object alive across Single loads.
    static void DontDestroyOnLoad(GameObject* go);
    static Scene* DontDestroyOnLoadScene();
    /// Moves a root object (with its children) into `scene`; objects with a parent stay put.
    static void MoveGameObjectToScene(GameObject* go, Scene* scene);

    static int AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener);
    static void RemoveSceneLoadedListener(int id);
};

}  // namespace engine

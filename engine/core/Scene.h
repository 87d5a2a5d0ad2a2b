#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A loaded scene: owns its scene objects; keeps the root objects in order.
class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    /// Unique per loaded scene.
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }

    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    /// Every object of the scene, in creation order.
    std::vector<GameObject*> AllObjects() const;
    GameObject* FindRoot(const std::string& name) const;

    // Internal: used by GameObject and the engine.
    GameObject* Adopt(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> Release(GameObject* go);
    void AddRoot(GameObject* go, int index = -1);
    void RemoveRoot(GameObject* go);
    void SetLoaded(bool v) { loaded_ = v; }
    std::vector<std::unique_ptr<GameObject>> TakeAll();

private:
    std::string name_;
    int buildIndex_;
    int handle_;
    bool loaded_ = false;
    void Compact();

    // In creation order; a released object leaves an empty slot, closed once they pile up.
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::size_t holes_ = 0;
    std::vector<GameObject*> roots_;
};

}  // namespace engine

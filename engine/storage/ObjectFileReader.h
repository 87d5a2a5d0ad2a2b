#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/FieldReadContext.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class AssetDatabase;
class Component;
class GameObject;
class Scene;
class Transform;

/// Reads the object trees of one scene or template file (internal to SceneFile and
/// AssetDatabase). Pass 1, Build(), makes the objects, their components and the template
/// instances; pass 2, ApplyFields(), sets the component fields and the instance overrides, when
/// every local id of the file is known. Open an Engine::AwakeBatch around both passes so nothing
/// wakes half-set. The first error stops the read; error() names the file, object and field.
class ObjectFileReader final : public FieldReadContext {
public:
    ObjectFileReader(std::string fileName, AssetDatabase& assets, Scene* scene);

    /// Pass 1: the object described by `json`, with its subtree, under `parent` (a scene root when
    /// null); `index` is its place in the file's list, for errors. nullptr on error (what was made
    /// so far stays until DestroyCreated()).
    GameObject* Build(const Json& json, Transform* parent, std::size_t index = 0);
    /// Before Build() into a scene: counts the template instances of `objects` (one object or an
    /// array of them, with their children), so that a template the file copies only once is read
    /// straight into the scene (AssetDatabase::ReadInstance) instead of being kept as a template.
    void PlanInstances(const Json& objects);
    /// Pass 2: every field value and override collected by Build(). False on the first error.
    bool ApplyFields();
    /// Destroys every object this reader made (a failed load leaves nothing behind).
    void DestroyCreated();
    const std::string& error() const { return error_; }

    const TypeRegistry& registry() const override;
    GameObject* FindObject(const std::string& id, const std::string& path, std::string& error) override;
    std::shared_ptr<DataAsset> LoadAsset(const std::string& path, std::string& error) override;
    ObjectTemplate LoadTemplate(const std::string& path, std::string& error) override;

private:
    struct FieldSet {
        Handle<Component> component;
        const TypeRegistry::TypeInfo* type;
        const Json* fields;
        std::string where;  // "file: object 'a/b', component 'T'"
    };

    GameObject* BuildObject(const Json& j, Transform* parent, const std::string& parentPath, std::size_t index);
    bool ApplyCommon(GameObject* go, const Json& j, const std::string& where);
    bool ReadTransform(Transform* t, const Json& j, const std::string& where);
    bool AddComponents(GameObject* go, const Json& list, const std::string& where);
    bool ApplyOverrides(GameObject* instance, const Json& overrides, const std::string& templatePath,
                        const std::string& where);
    bool Fail(const std::string& where, const std::string& message);

    std::string fileName_;
    AssetDatabase& assets_;
    Scene* scene_;
    std::vector<Handle<GameObject>> created_;
    std::unordered_map<std::string, Handle<GameObject>> ids_;
    std::vector<FieldSet> fieldSets_;
    std::unordered_map<std::string, int> templateUses_;  // by AssetDatabase::Key, from PlanInstances
    std::string error_;
};

}  // namespace engine

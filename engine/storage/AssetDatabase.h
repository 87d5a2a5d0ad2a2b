#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/Handle.h"
#include "engine/core/IEngineSystem.h"
#include "engine/core/ObjectTemplate.h"

namespace engine {

class Engine;
class GameObject;
class Scene;

/// Internal: logs a loading error (keeps Debug.h out of this header).
void LogAssetError(const std::string& message);

/// The data assets and object templates of the packed resources, each read once by resource
/// path ("data/GameState" or "data/GameState.json") and shared from then on. One database lives
/// with each Engine (made on first use, gone with the engine, so a fresh engine reads fresh
/// assets). Template objects sit in a hidden holder scene that no scene query sees and that never
/// wakes them; copies are made with ObjectTemplate::Instantiate.
/// File formats: docs/scene-format.md.
class AssetDatabase final : public IEngineSystem {
public:
    ~AssetDatabase() override;

    /// The database of the running engine; nullptr when no engine runs.
    static AssetDatabase* Current();

    /// The shared data asset at `path`, read and OnAfterLoad'ed on first use. On failure: nullptr,
    /// the error logged and copied to `error` when given.
    static std::shared_ptr<DataAsset> LoadAsset(const std::string& path, std::string* error = nullptr);
    /// Same, typed; a file of another asset type is an error.
    template <class T>
    static std::shared_ptr<T> LoadAsset(const std::string& path, std::string* error = nullptr);
    /// The object template at `path`, read on first use. On failure: empty, the error logged.
    static ObjectTemplate LoadTemplate(const std::string& path, std::string* error = nullptr);
    /// Forgets every cached asset and destroys every template object (copies already made stay).
    static void Clear();

    /// How many assets / templates are cached (tests and tools).
    int assetCount() const { return static_cast<int>(assets_.size()); }
    int templateCount() const { return static_cast<int>(templates_.size()); }
    /// The hidden scene that holds the template objects.
    Scene* templateScene() const { return hidden_.get(); }

    // Internal (file readers): no logging, errors go to `error`.
    std::shared_ptr<DataAsset> ReadAsset(const std::string& path, std::string& error);
    /// `forInstance`: the caller copies the template into its tree, so a template that is still
    /// being read (it includes itself) is an error; a mere reference to it is fine.
    ObjectTemplate ReadTemplate(const std::string& path, bool forInstance, std::string& error);
    /// A copy of the template at `path` read straight from its file into `scene` under `parent`,
    /// with no template object kept (a file that copies a template only once, such as a scene
    /// holding each level map once, would otherwise keep every such tree twice). nullptr with
    /// `error` on failure; the objects made so far are gone again.
    GameObject* ReadInstance(const std::string& path, Scene* scene, Transform* parent, std::string& error);
    /// Whether the template at `path` has been read and is kept.
    bool HasTemplate(const std::string& path) const;
    /// Resource path as cache key: without ".json".
    static std::string Key(const std::string& path);

private:
    AssetDatabase();
    struct Loading {
        std::string key;
        Handle<GameObject> root;  // set once the template's objects exist
        bool instance = false;    // read straight into a scene (ReadInstance): no template to refer to
    };
    /// The error of a template that includes itself: the reads from `from` on, then `key`.
    std::string LoopError(std::size_t from, const std::string& key) const;
    void ClearNow();

    std::unordered_map<std::string, std::shared_ptr<DataAsset>> assets_;
    std::unordered_map<std::string, Handle<GameObject>> templates_;
    std::vector<Loading> loadingTemplates_;
    std::vector<std::string> loadingAssets_;   // assets whose fields are being read, outermost first
    std::vector<std::string> assetsThisLoad_;  // assets completed since the outermost ReadAsset began
    std::unique_ptr<Scene> hidden_;
    GameObject* holder_ = nullptr;
};

template <class T>
std::shared_ptr<T> AssetDatabase::LoadAsset(const std::string& path, std::string* error) {
    std::shared_ptr<DataAsset> a = LoadAsset(path, error);
    if (!a) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(a);
    if (!typed) {
        const std::string e = "Data asset \"" + path + "\" is not of the requested type";
        if (error) *error = e;
        LogAssetError(e);
    }
    return typed;
}

}  // namespace engine

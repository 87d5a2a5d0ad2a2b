/*
 * Builds a scene's objects from a JSON document. Load resolves a resource path and takes the
 * parsed document from Resources, LoadText parses a string, and both pass the result to
 * LoadDocument, which checks the top level, builds the objects and then sets their fields. A
 * failure at any of these steps ends in Report. ContentLoader wraps Load in a callback that
 * Install hands to SceneManager.
 */
#include "engine/storage/SceneFile.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/storage/AssetDatabase.h"
#include "engine/storage/FileKeys.h"
#include "engine/storage/Json.h"
#include "engine/storage/ObjectFileReader.h"
#include "engine/storage/Resources.h"

namespace engine {

namespace {

// Returns false so that a caller can log, fill `error` and fail in one return statement; `error`
// may be null.
bool Report(const std::string& message, std::string* error) {
    Debug::LogError(message);
    if (error) *error = message;
    return false;
}

bool LoadDocument(Scene& scene, const Json& doc, const std::string& fileName, std::string* error) {
    AssetDatabase* db = AssetDatabase::Current();
    if (!db) return Report(fileName + ": cannot load a scene file: no engine is running", error);
    if (!doc.is_object()) return Report(fileName + ": a scene file must be an object {\"objects\": [...]}", error);
    if (const std::string stray = filekeys::StrayKey(doc, {"objects", "version"}); !stray.empty()) {
        return Report(fileName + ": unknown key " + filekeys::Quoted(stray), error);
    }
    if (std::string why; !filekeys::CheckVersion(doc, fileName, why)) return Report(why, error);
    const auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        return Report(fileName + ": \"objects\" must be an array of the scene's root objects", error);
    }
    ObjectFileReader reader(fileName, *db, &scene);
    reader.PlanInstances(*objects);
    bool ok = true;
    {
        // The batch holds back Awake and OnEnable until its scope closes, so both ApplyFields and
        // the cleanup after a failure have to stay inside these braces.
        Engine::AwakeBatch batch;
        // Stops at the first object that fails. Fields wait until the whole array is built,
        // because a field may name an object that comes later in the file.
        for (std::size_t i = 0; i < objects->size() && ok; ++i) ok = reader.Build((*objects)[i], nullptr, i) != nullptr;
        ok = ok && reader.ApplyFields();
        if (!ok) reader.DestroyCreated();
    }
    if (!ok) return Report(reader.error(), error);
    return true;
}

}  // namespace

bool SceneFile::Load(Scene& scene, const std::string& path, std::string* error) {
    const std::string key = AssetDatabase::Key(path);
    const auto full = Resources::Resolve(key);
    if (!full) {
        return Report(key + ".json: scene file not found under the resources root \"" + Resources::Root() + "\"", error);
    }
    // The name used in errors: "scenes/Game" found as a .json file is reported as
    // "scenes/Game.json", while a file with another ending is reported by its key alone.
    const std::string fileName = full->size() >= 5 && full->compare(full->size() - 5, 5, ".json") == 0 ? key + ".json" : key;
    // Every template file the scene names is parsed once for the whole load.
    const Resources::ParseScope scope;
    // A batch of runs builds the same scenes from one parsed document (Resources::SetKeepParsed).
    const auto parsed = Resources::LoadJson(key, fileName);
    if (!parsed) return Report(fileName + ": the file could not be read", error);
    if (!parsed->ok) return Report(parsed->error, error);
    return LoadDocument(scene, parsed->value, fileName, error);
}

bool SceneFile::LoadText(Scene& scene, std::string_view text, const std::string& fileName, std::string* error) {
    JsonParseResult parsed = JsonParser::Parse(text, fileName);
    if (!parsed.ok) return Report(parsed.error, error);
    return LoadDocument(scene, parsed.value, fileName, error);
}

SceneContentLoader SceneFile::ContentLoader(std::string folder) {
    // The closure owns its copy of the folder. Folder "scenes" and scene "Game" give
    // "scenes/Game.json", an empty folder gives "Game.json". No error pointer is passed, so the
    // reason for a failure goes to the log only.
    return [folder = std::move(folder)](Scene& scene) {
        const std::string path = folder.empty() ? scene.name() : folder + "/" + scene.name();
        return Load(scene, path + ".json");
    };
}

void SceneFile::Install(std::string folder) { SceneManager::SetContentLoader(ContentLoader(std::move(folder))); }

}  // namespace engine

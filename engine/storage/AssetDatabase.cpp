/*
 * Loads data assets and object templates from JSON resources and caches them by path without
 * ".json". Reading is recursive: a field naming another file leads back into ReadAsset or
 * ReadTemplate, and stacks of the keys being read catch loops. Templates are built under an
 * inactive holder in a hidden scene, whereas ReadInstance builds straight into the caller's scene
 * and caches nothing. The static entry points go through Current(), which creates the database on
 * first use and gives it to the running engine.
 */
#include "engine/storage/AssetDatabase.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/storage/FileKeys.h"
#include "engine/storage/Json.h"
#include "engine/storage/ObjectFileReader.h"
#include "engine/storage/Resources.h"

namespace engine {

namespace {

// Neither pointer owns anything: the engine owns the database. The second one records which engine
// that is, so a database made for an earlier engine is not handed out under a new one.
AssetDatabase* g_db = nullptr;
Engine* g_dbEngine = nullptr;
// After every other system: the database only holds things, it takes no part in the frame.
constexpr int kSystemOrder = 1 << 20;

using filekeys::CheckVersion;
using filekeys::Quoted;
using filekeys::StrayKey;

std::string NotFound(const std::string& key, const char* what) {
    return key + ": " + what + " file not found under the resources root " + Quoted(Resources::Root());
}

// The file name for error texts: the resource path with the extension the file really has.
std::string DisplayName(const std::string& key, const std::string& fullPath) {
    // For key "ui/shop" resolved to a path ending in "ui/shop.json" the result is "ui/shop.json".
    // A key that already carries the extension is returned unchanged.
    for (const char* ext : {".json", ".txt"}) {
        const std::string e(ext);
        if (fullPath.size() >= e.size() && fullPath.compare(fullPath.size() - e.size(), e.size(), e) == 0 &&
            (key.size() < e.size() || key.compare(key.size() - e.size(), e.size(), e) != 0)) {
            return key + e;
        }
    }
    return key;
}

// Reads and parses a resource (once for a whole batch of runs, see Resources::LoadJson); nullptr
// with `error` naming the file.
std::shared_ptr<const JsonParseResult> ReadDocument(const std::string& key, const char* what, std::string& fileName,
                                                    std::string& error) {
    // Resolving first lets a missing file and an unreadable one give different messages.
    const auto full = Resources::Resolve(key);
    if (!full) {
        error = NotFound(key, what);
        return nullptr;
    }
    fileName = DisplayName(key, *full);
    auto parsed = Resources::LoadJson(key, fileName);
    if (!parsed) {
        error = fileName + ": the file could not be read";
        return nullptr;
    }
    if (!parsed->ok) {
        error = parsed->error;
        return nullptr;
    }
    return parsed;
}

// The checked "root" object of a template file, inside `document` (which keeps it alive);
// nullptr with `error`.
const Json* ReadTemplateFile(const std::string& key, std::shared_ptr<const JsonParseResult>& document,
                             std::string& fileName, std::string& error) {
    // The returned pointer points into this document, so the caller has to hold `document` for as
    // long as it uses the root.
    document = ReadDocument(key, "template", fileName, error);
    if (!document) return nullptr;
    const Json& doc = document->value;
    if (!doc.is_object()) {
        error = fileName + ": a template file must be an object {\"root\": {...}}";
        return nullptr;
    }
    // Refusing unknown keys turns a misspelt key into an error instead of a setting that is
    // quietly ignored.
    if (const std::string stray = StrayKey(doc, {"root", "version"}); !stray.empty()) {
        error = fileName + ": unknown key " + Quoted(stray);
        return nullptr;
    }
    if (!CheckVersion(doc, fileName, error)) return nullptr;
    const auto root = doc.find("root");
    if (root == doc.end()) {
        error = fileName + ": a template file needs \"root\": the template's object";
        return nullptr;
    }
    return &*root;
}

// Field reading for data asset files: other assets and templates by path, no scene objects.
class AssetFileContext final : public FieldReadContext {
public:
    explicit AssetFileContext(AssetDatabase& db) : db_(db) {}
    const TypeRegistry& registry() const override { return TypeRegistry::Global(); }
    GameObject* FindObject(const std::string& id, const std::string&, std::string& error) override {
        error = "a data asset cannot refer to scene objects (asked for id " + Quoted(id) + ")";
        return nullptr;
    }
    std::shared_ptr<DataAsset> LoadAsset(const std::string& path, std::string& error) override {
        return db_.ReadAsset(path, error);
    }
    ObjectTemplate LoadTemplate(const std::string& path, std::string& error) override {
        // A field only refers to the template, so it gets the shared object and not a copy.
        return db_.ReadTemplate(path, /*forInstance=*/false, error);
    }

private:
    AssetDatabase& db_;
};

}  // namespace

void LogAssetError(const std::string& message) { Debug::LogError(message); }

AssetDatabase::AssetDatabase() : hidden_(std::make_unique<Scene>("Templates", -1)) {
    // The holder is inactive before its batch closes, so nothing under it is ever woken.
    Engine::AwakeBatch batch;
    holder_ = GameObject::Create("Templates", hidden_.get());
    holder_->SetActive(false);
}

AssetDatabase::~AssetDatabase() {
    // By now Current() may have made a database for another engine; the globals are cleared only
    // if they still name this one.
    if (g_db == this) {
        g_db = nullptr;
        g_dbEngine = nullptr;
    }
    // The engine is gone or going: the hidden scene frees its objects without any hook.
}

AssetDatabase* AssetDatabase::Current() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (g_db && g_dbEngine == e) return g_db;
    std::unique_ptr<AssetDatabase> db(new AssetDatabase());
    // The raw pointer has to be taken before the move below, which leaves `db` empty.
    g_db = db.get();
    g_dbEngine = e;
    e->AdoptSystem(std::move(db), kSystemOrder);
    return g_db;
}

// Gives both spellings of a path one cache and loop key: "items/sword.json" and "items/sword"
// become "items/sword". A bare ".json" is kept, as stripping it would leave an empty key.
std::string AssetDatabase::Key(const std::string& path) {
    constexpr std::string_view ext = ".json";
    if (path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0) {
        return path.substr(0, path.size() - ext.size());
    }
    return path;
}

// A failure is logged here and also copied to `error` if the caller passed one; on success `error`
// is left untouched.
std::shared_ptr<DataAsset> AssetDatabase::LoadAsset(const std::string& path, std::string* error) {
    std::string err;
    std::shared_ptr<DataAsset> a;
    if (AssetDatabase* db = Current()) {
        a = db->ReadAsset(path, err);
    } else {
        err = "Cannot load data asset " + Quoted(path) + ": no engine is running";
    }
    if (!a) {
        Debug::LogError(err);
        if (error) *error = err;
    }
    return a;
}

ObjectTemplate AssetDatabase::LoadTemplate(const std::string& path, std::string* error) {
    std::string err;
    ObjectTemplate t;
    if (AssetDatabase* db = Current()) {
        t = db->ReadTemplate(path, /*forInstance=*/false, err);
    } else {
        err = "Cannot load template " + Quoted(path) + ": no engine is running";
    }
    if (!t) {
        Debug::LogError(err);
        if (error) *error = err;
    }
    return t;
}

void AssetDatabase::Clear() {
    if (AssetDatabase* db = Current()) db->ClearNow();
}

void AssetDatabase::ClearNow() {
    // This releases just the cache's share: an asset still held elsewhere lives on, but the next
    // load of its path reads a new object.
    assets_.clear();
    for (auto& [key, root] : templates_) {
        // The handle yields null if the template's object has already been destroyed.
        if (GameObject* go = root.get()) DestroyImmediate(go);
    }
    templates_.clear();
}

std::shared_ptr<DataAsset> AssetDatabase::ReadAsset(const std::string& path, std::string& error) {
    const std::string key = Key(path);
    // Repeated loads share one object, so a change made through one holder is seen by the others.
    if (const auto it = assets_.find(key); it != assets_.end()) return it->second;
    // The stack holds the assets being read, outermost first. With x, a, b on it and b naming a,
    // the match is at index 1 and the message shows "a -> b -> a", leaving out x, which is not
    // part of the loop.
    for (std::size_t i = 0; i < loadingAssets_.size(); ++i) {
        if (loadingAssets_[i] != key) continue;
        // Shared assets own what they name: a loop would keep every asset of it alive forever.
        std::string chain;
        for (std::size_t k = i; k < loadingAssets_.size(); ++k) chain += loadingAssets_[k] + " -> ";
        error = key + ": data assets name each other in a loop (" + chain + key + ")";
        return nullptr;
    }

    std::string fileName;
    // Kept until the function ends, because `doc` and `fields` refer into it.
    const auto document = ReadDocument(key, "data asset", fileName, error);
    if (!document) return nullptr;
    const Json& doc = document->value;
    if (!doc.is_object()) {
        error = fileName + ": a data asset file must be an object {\"type\": ..., \"fields\": {...}}";
        return nullptr;
    }
    if (const std::string stray = StrayKey(doc, {"type", "fields", "version"}); !stray.empty()) {
        error = fileName + ": unknown key " + Quoted(stray);
        return nullptr;
    }
    if (!CheckVersion(doc, fileName, error)) return nullptr;
    const auto typeKey = doc.find("type");
    if (typeKey == doc.end() || !typeKey->is_string()) {
        error = fileName + ": \"type\" must name a data asset type";
        return nullptr;
    }
    const std::string typeName = typeKey->get<std::string>();
    const TypeRegistry& reg = TypeRegistry::Global();
    const TypeRegistry::TypeInfo* type = reg.Find(typeName);
    if (!type) {
        error = fileName + ": unknown data asset type " + Quoted(typeName);
        return nullptr;
    }
    // The registry holds component types as well, so the kind must be checked before createAsset
    // is used.
    if (type->kind != TypeRegistry::Kind::DataAsset) {
        error = fileName + ": " + Quoted(typeName) + " is a component type, not a data asset type";
        return nullptr;
    }
    // "fields" may be missing; the asset then stays as createAsset made it.
    const auto fields = doc.find("fields");
    if (fields != doc.end() && !fields->is_object()) {
        error = fileName + ": \"fields\" must be an object of field name -> value";
        return nullptr;
    }

    std::shared_ptr<DataAsset> asset = type->createAsset();
    asset->SetAssetPath(key);
    // Pushed only after the file has passed its checks, so the early returns above need no pop. It
    // must be on the stack before the fields are read, since they may name further assets.
    loadingAssets_.push_back(key);
    bool ok = true;
    if (fields != doc.end()) {
        AssetFileContext ctx(*this);
        for (auto it = fields->begin(); it != fields->end() && ok; ++it) {
            const auto where = [&] { return fileName + ": field '" + it.key() + "'"; };
            const TypeRegistry::FieldInfo* f = reg.FindField(*type, it.key());
            if (!f) {
                error = where() + ": unknown field of " + typeName;
                ok = false;
                break;
            }
            std::string err;
            if (!f->read(*asset, it.value(), ctx, err)) {
                error = where() + ": " + err;
                ok = false;
            }
        }
    }
    loadingAssets_.pop_back();
    if (!ok) {
        // A failed read leaves the cache as it was: the assets it pulled in go too.
        if (loadingAssets_.empty()) {
            for (const std::string& k : assetsThisLoad_) assets_.erase(k);
            assetsThisLoad_.clear();
        }
        return nullptr;
    }
    // Runs once the fields are filled and before the asset enters the cache, so a cache hit
    // returns an asset whose hook has run.
    asset->OnAfterLoad();
    assets_[key] = asset;
    assetsThisLoad_.push_back(key);
    // The outermost read succeeded, so its nested assets stay: forgetting the list keeps a later
    // failure from erasing them.
    if (loadingAssets_.empty()) assetsThisLoad_.clear();
    return asset;
}

// Looks only in the cache and loads nothing. An entry whose object has been destroyed counts as
// absent.
bool AssetDatabase::HasTemplate(const std::string& path) const {
    const auto it = templates_.find(Key(path));
    return it != templates_.end() && it->second;
}

// Lists the stack from the first occurrence of the key: for a template "a" that includes "b",
// which includes "a", the chain reads "a -> b -> a".
std::string AssetDatabase::LoopError(std::size_t from, const std::string& key) const {
    std::string chain;
    for (std::size_t k = from; k < loadingTemplates_.size(); ++k) chain += loadingTemplates_[k].key + " -> ";
    return key + ": the template includes itself (" + chain + key + ")";
}

ObjectTemplate AssetDatabase::ReadTemplate(const std::string& path, bool forInstance, std::string& error) {
    const std::string key = Key(path);
    // An entry with a dead handle does not count as a hit; the file is read again and the entry
    // overwritten.
    if (const auto it = templates_.find(key); it != templates_.end() && it->second) {
        return ObjectTemplate(it->second.get(), key);
    }
    for (std::size_t i = 0; i < loadingTemplates_.size(); ++i) {
        const Loading& l = loadingTemplates_[i];
        if (l.key != key) continue;
        // A copy being read straight into a scene has no template object: a mere reference to
        // its file reads the template proper.
        if (l.instance && !forInstance) continue;
        // Once its root is built, a template may refer to itself in its fields and gets the
        // unfinished root. Before that there is nothing to point to, and a nested copy of itself
        // would never end, so both cases are reported as a loop.
        if (!forInstance && l.root) return ObjectTemplate(l.root.get(), key);
        error = LoopError(i, key);
        return {};
    }

    std::string fileName;
    std::shared_ptr<const JsonParseResult> document;
    const Json* root = ReadTemplateFile(key, document, fileName, error);
    if (!root) return {};

    // The root handle starts empty and is filled after Build. ReadTemplate calls made in between
    // therefore see that this template has no object yet.
    loadingTemplates_.push_back({key, {}});
    ObjectFileReader reader(fileName, *this, hidden_.get());
    GameObject* go = nullptr;
    bool ok = false;
    {
        Engine::AwakeBatch batch;
        go = reader.Build(*root, holder_->transform());
        // Nested reads have come and gone: the last entry is this template again.
        if (go) loadingTemplates_.back().root = Handle<GameObject>(go);
        // Fields come after the whole tree is built and its root recorded, which is what makes
        // references back to this template possible.
        ok = go && reader.ApplyFields();
        // Undoes a partial build while the batch is still open, so that a failed read leaves no
        // objects in the hidden scene.
        if (!ok) reader.DestroyCreated();
    }
    loadingTemplates_.pop_back();
    if (!ok) {
        error = reader.error();
        return {};
    }
    templates_[key] = Handle<GameObject>(go);
    return ObjectTemplate(go, key);
}

// Builds a fresh copy on each call and does not consult the template cache. A key already on the
// stack, as template or as copy, is an error here, because a copy inside itself would have no end.
GameObject* AssetDatabase::ReadInstance(const std::string& path, Scene* scene, Transform* parent, std::string& error) {
    const std::string key = Key(path);
    for (std::size_t i = 0; i < loadingTemplates_.size(); ++i) {
        if (loadingTemplates_[i].key != key) continue;
        error = LoopError(i, key);
        return nullptr;
    }
    std::shared_ptr<const JsonParseResult> document;
    std::string fileName;
    const Json* root = ReadTemplateFile(key, document, fileName, error);
    if (!root) return nullptr;

    // The instance mark tells ReadTemplate that this entry has no shared root to offer, so a plain
    // reference to the same file reads the template separately.
    loadingTemplates_.push_back({key, {}, /*instance=*/true});
    ObjectFileReader reader(fileName, *this, scene);
    reader.PlanInstances(*root);
    GameObject* go = nullptr;
    {
        // The batch stays open until the fields are applied, so objects are not woken with half
        // their data.
        Engine::AwakeBatch batch;
        go = reader.Build(*root, parent);
        // Clearing the pointer sends a field failure through the same cleanup as a build failure
        // and keeps a destroyed object from being returned.
        if (go && !reader.ApplyFields()) go = nullptr;
        if (!go) reader.DestroyCreated();
    }
    loadingTemplates_.pop_back();
    if (!go) error = reader.error();
    return go;
}

}  // namespace engine

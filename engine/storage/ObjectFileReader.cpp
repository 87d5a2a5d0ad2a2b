/*
 * Turns parsed JSON into live objects by recursive descent: an object is created or copied from a
 * template, given its common keys, then its overrides, its added components and finally its
 * children. Component fields are not read on the way down. They are queued as pointers into the
 * JSON document, so that document must stay alive and unchanged until ApplyFields() has run. Field
 * readers get this reader as their context and come back through FindObject(), LoadAsset() and
 * LoadTemplate(). Failures travel up as false or nullptr while the first message is kept, and the
 * caller then uses DestroyCreated() to drop the partial result.
 */
#include "engine/storage/ObjectFileReader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/storage/AssetDatabase.h"
#include "engine/storage/FileKeys.h"

namespace engine {

namespace {

using filekeys::Quoted;
using filekeys::StrayKey;

// The member `key` of an object (nullptr when absent or `j` is no object); lengths are compared
// before bytes, as most keys of a file differ in length.
const Json* Member(const Json& j, std::string_view key) {
    // get_ptr gives null for any other JSON kind, so callers may pass a value whose type they have
    // not checked yet.
    const auto* members = j.get_ptr<const Json::object_t*>();
    if (!members) return nullptr;
    for (const auto& [k, v] : *members) {
        // The result points into the document, not at a copy; queued field sets rely on that.
        if (std::string_view(k) == key) return &v;
    }
    return nullptr;
}

// Builds the tail of the unknown-field message, so a typo shows the valid choices: fields speed
// and color give "its fields: speed, color".
std::string FieldList(const TypeRegistry& reg, const TypeRegistry::TypeInfo& type) {
    std::string names;
    for (const TypeRegistry::FieldInfo* f : reg.AllFields(type)) names += (names.empty() ? "" : ", ") + f->name;
    return names.empty() ? "it has no fields" : "its fields: " + names;
}

}  // namespace

// The asset database is held by reference and the scene by plain pointer, so both must outlive the
// reader.
ObjectFileReader::ObjectFileReader(std::string fileName, AssetDatabase& assets, Scene* scene)
    : fileName_(std::move(fileName)), assets_(assets), scene_(scene) {}

const TypeRegistry& ObjectFileReader::registry() const { return TypeRegistry::Global(); }

// Keeps the first message only, since later failures tend to be consequences of it. The constant
// false lets bool callers write "return Fail(...)"; callers that return a pointer need their own
// "return nullptr".
bool ObjectFileReader::Fail(const std::string& where, const std::string& message) {
    if (error_.empty()) error_ = where + ": " + message;
    return false;
}

// Adds to the counts, so several calls before building accumulate. Values of the wrong kind are
// passed over silently here because BuildObject() reports them with a proper location. Two objects
// naming the same template, at whatever depth in the children, give a count of 2, and both are
// then cloned.
void ObjectFileReader::PlanInstances(const Json& objects) {
    if (objects.is_array()) {
        for (const Json& o : objects) PlanInstances(o);
        return;
    }
    if (!objects.is_object()) return;
    // Counted under AssetDatabase::Key, the same key BuildObject() looks up; the two must stay in
    // step or the single-use route is never taken.
    if (const Json* t = Member(objects, "template"); t && t->is_string()) ++templateUses_[AssetDatabase::Key(t->get<std::string>())];
    if (const Json* kids = Member(objects, "children")) PlanInstances(*kids);
}

// The empty parent path marks a top-level object of the file, even when `parent` is not null.
GameObject* ObjectFileReader::Build(const Json& json, Transform* parent, std::size_t index) {
    return BuildObject(json, parent, "", index);
}

GameObject* ObjectFileReader::BuildObject(const Json& j, Transform* parent, const std::string& parentPath,
                                          std::size_t index) {
    const bool top = parentPath.empty();
    // Until the object exists it is named by its path in the file, "#index" standing for a
    // missing name (an instance takes its template's name).
    const auto provisionalFor = [&](const std::string& name) {
        // In "a.json", a nameless third child of "Menu" is reported as "a.json: object 'Menu/#2'",
        // as the index counts from 0.
        const std::string self = name.empty() ? "#" + std::to_string(index) : name;
        return fileName_ + ": object '" + (top ? self : parentPath + "/" + self) + "'";
    };
    if (!j.is_object()) {
        Fail(provisionalFor(""), "expected a JSON object, got " + fieldio::Describe(j));
        return nullptr;
    }
    std::string name;
    // The name is read before the other keys so that their errors can already quote it.
    if (const Json* n = Member(j, "name")) {
        if (!n->is_string()) {
            Fail(provisionalFor(""), "\"name\" must be a string, got " + fieldio::Describe(*n));
            return nullptr;
        }
        name = n->get<std::string>();
    }
    const std::string provisional = provisionalFor(name);
    const Json* templateKey = Member(j, "template");
    // The accepted keys depend on whether "template" is present: "overrides" is refused on a plain
    // object, and unknown keys are errors rather than being ignored.
    const std::string stray =
        templateKey ? StrayKey(j, {"id", "template", "name", "tag", "layer", "active", "transform", "overrides", "components",
                                   "children"})
                    : StrayKey(j, {"id", "name", "tag", "layer", "active", "transform", "components", "children"});
    if (!stray.empty()) {
        Fail(provisional,
             "unknown key " + Quoted(stray) + (stray == "overrides" ? " (overrides belong to a template instance)" : ""));
        return nullptr;
    }

    GameObject* go = nullptr;
    std::string templatePath;
    if (templateKey) {
        if (!templateKey->is_string()) {
            Fail(provisional, "\"template\" must be a resource path, got " + fieldio::Describe(*templateKey));
            return nullptr;
        }
        templatePath = templateKey->get<std::string>();
        std::string err;
        // The direct read needs all of these: PlanInstances() counted exactly one use, this reader
        // is not itself filling the template scene, and the database does not already hold the
        // template. Without a prior PlanInstances() the map is empty and every instance is cloned.
        const auto uses = templateUses_.find(AssetDatabase::Key(templatePath));
        if (uses != templateUses_.end() && uses->second == 1 && scene_ != assets_.templateScene() &&
            !assets_.HasTemplate(templatePath)) {
            // The file's only copy: read straight into the scene, no template kept.
            go = assets_.ReadInstance(templatePath, scene_, parent, err);
        } else if (const ObjectTemplate t = assets_.ReadTemplate(templatePath, /*forInstance=*/true, err)) {
            // `t` stays in scope for the whole branch, so the template is held while its root is
            // being copied.
            go = registry().Clone(*t.root(), scene_, parent);
        }
        // Both routes end here: a null object means failure, with the reason in `err`.
        if (!go) {
            Fail(provisional, "template " + Quoted(templatePath) + ": " + err);
            return nullptr;
        }
        // An empty name counts as no name, so the instance keeps the one from its template.
        if (!name.empty()) go->name = name;
    } else {
        go = GameObject::Create(name.empty() ? "GameObject" : name, scene_);
        // Needed on this branch only; the template routes were given the parent directly.
        if (parent) go->transform()->SetParent(parent, false);
    }
    // Recorded before any further step can fail, so a half-built tree can still be found by
    // DestroyCreated(). Children are not recorded, as they hang below a recorded object.
    if (top) created_.emplace_back(go);

    // Errors name an unnamed object by its place in the file rather than the default name.
    const std::string self = name.empty() && !templateKey ? "#" + std::to_string(index) : go->name;
    const std::string objectPath = top ? self : parentPath + "/" + self;
    const std::string where = fileName_ + ": object '" + objectPath + "'";
    if (!ApplyCommon(go, j, where)) return nullptr;

    // Ids are registered during building but looked up while fields are read, so a field may refer
    // to an object that appears later in the file.
    if (const Json* id = Member(j, "id")) {
        if (!id->is_string() || id->get<std::string>().empty()) {
            Fail(where, "\"id\" must be a non-empty string, got " + fieldio::Describe(*id));
            return nullptr;
        }
        const std::string key = id->get<std::string>();
        // The map lives as long as the reader, so ids must be unique across all Build() calls, not
        // just within one tree.
        if (ids_.count(key)) {
            Fail(where, "the id " + Quoted(key) + " is already used by another object of this file");
            return nullptr;
        }
        ids_.emplace(key, Handle<GameObject>(go));
    }
    // Overrides must run before the object's own components and children are added: paths and
    // component types then match only what came from the template. They also run after
    // ApplyCommon(), so a "tag" in the root override replaces one given on the instance itself.
    if (const Json* ov = Member(j, "overrides")) {
        if (!ApplyOverrides(go, *ov, templatePath, where)) return nullptr;
    }
    if (const Json* comps = Member(j, "components")) {
        if (!AddComponents(go, *comps, where)) return nullptr;
    }
    if (const Json* kids = Member(j, "children")) {
        if (!kids->is_array()) {
            Fail(where, "\"children\" must be an array, got " + fieldio::Describe(*kids));
            return nullptr;
        }
        // The first failing child ends the whole build; siblings made before it stay in place
        // until DestroyCreated().
        for (std::size_t i = 0; i < kids->size(); ++i) {
            if (!BuildObject((*kids)[i], go->transform(), objectPath, i)) return nullptr;
        }
    }
    return go;
}

// Shared by whole objects and by single overrides. An absent key leaves the current value alone,
// which is how an instance keeps its template's settings. "active" is applied last, when tag,
// layer and transform are already in place.
bool ObjectFileReader::ApplyCommon(GameObject* go, const Json& j, const std::string& where) {
    if (const Json* tag = Member(j, "tag")) {
        if (!tag->is_string()) return Fail(where, "\"tag\" must be a string, got " + fieldio::Describe(*tag));
        go->tag = tag->get<std::string>();
    }
    if (const Json* layer = Member(j, "layer")) {
        std::string err;
        // Read into a local first, so a rejected value never reaches the object.
        int value = 0;
        if (!fieldio::ReadLayer(*layer, value, err)) return Fail(where + ", layer", err);
        go->layer = value;
    }
    if (const Json* t = Member(j, "transform")) {
        if (!ReadTransform(go->transform(), *t, where + ", transform")) return false;
    }
    if (const Json* active = Member(j, "active")) {
        if (!active->is_boolean()) return Fail(where, "\"active\" must be true or false, got " + fieldio::Describe(*active));
        go->SetActive(active->get<bool>());
    }
    return true;
}

// Parts that are absent keep their present local value. Parts are applied one by one, so a bad
// "scale" is reported after the position and rotation have already been set.
bool ObjectFileReader::ReadTransform(Transform* t, const Json& j, const std::string& where) {
    if (!j.is_object()) return Fail(where, "expected {\"position\", \"rotation\", \"scale\"}, got " + fieldio::Describe(j));
    if (const std::string stray = StrayKey(j, {"position", "rotation", "scale"}); !stray.empty()) {
        return Fail(where, "unknown key " + Quoted(stray));
    }
    std::string err;
    if (const Json* p = Member(j, "position")) {
        Vector3 v = t->localPosition();
        if (!fieldio::ReadVector3(*p, v, err)) return Fail(where + " position", err);
        t->SetLocalPosition(v);
    }
    if (const Json* r = Member(j, "rotation")) {
        Quaternion q;
        if (!fieldio::ReadQuaternion(*r, q, err)) return Fail(where + " rotation", err);
        t->SetLocalRotation(q);
    }
    if (const Json* s = Member(j, "scale")) {
        Vector3 v = t->localScale();
        // A single number means uniform scale: 2 becomes (2, 2, 2).
        if (s->is_number()) {
            const float k = s->get<float>();
            v = {k, k, k};
        } else if (!fieldio::ReadVector3(*s, v, err, 1.0f)) {
            return Fail(where + " scale", err);
        }
        t->SetLocalScale(v);
    }
    return true;
}

// An entry is checked completely before its component is created, so a bad entry adds nothing
// itself, though components from earlier entries remain.
bool ObjectFileReader::AddComponents(GameObject* go, const Json& list, const std::string& where) {
    if (!list.is_array()) return Fail(where, "\"components\" must be an array, got " + fieldio::Describe(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        // Entries are named by index until their type is known, then by type name.
        const std::string at = where + ", component #" + std::to_string(i);
        if (!entry.is_object()) return Fail(at, "expected {\"type\": ..., \"fields\": {...}}, got " + fieldio::Describe(entry));
        const Json* typeKey = Member(entry, "type");
        if (!typeKey || !typeKey->is_string()) return Fail(at, "\"type\" must name a component type");
        const std::string typeName = typeKey->get<std::string>();
        const std::string cwhere = where + ", component '" + typeName + "'";
        if (const std::string stray = StrayKey(entry, {"type", "enabled", "fields"}); !stray.empty()) {
            return Fail(cwhere, "unknown key " + Quoted(stray));
        }
        const TypeRegistry::TypeInfo* type = registry().Find(typeName);
        if (!type) return Fail(cwhere, "unknown component type " + Quoted(typeName));
        if (type->kind != TypeRegistry::Kind::Component) {
            return Fail(cwhere, Quoted(typeName) + " is a data asset type, not a component type");
        }
        // The object already has its transform, reached through go->transform(), so a second one
        // must not be added from the list.
        if (type->cppType == std::type_index(typeid(Transform))) {
            return Fail(cwhere, "the Transform is set with the object's \"transform\" key, not as a component");
        }
        const Json* enabled = Member(entry, "enabled");
        if (enabled && !enabled->is_boolean()) {
            return Fail(cwhere, "\"enabled\" must be true or false, got " + fieldio::Describe(*enabled));
        }
        const Json* fields = Member(entry, "fields");
        if (fields && !fields->is_object()) {
            return Fail(cwhere, "\"fields\" must be an object of field name -> value, got " + fieldio::Describe(*fields));
        }
        Component* c = go->AddComponentInstance(type->createComponent());
        // Only an explicit false has an effect; true or a missing key leaves the component as it
        // was created.
        if (enabled && !enabled->get<bool>()) c->SetEnabled(false);
        // Field names and values are not checked here. `fields` points into the JSON, and the
        // handle lets ApplyFields() notice a component that has gone in the meantime.
        if (fields) fieldSets_.push_back({Handle<Component>(c), type, fields, cwhere});
    }
    return true;
}

// Name, tag, layer, active and transform change at once, while component fields are queued for
// ApplyFields(). Entries run in file order, so a later path is looked up in the tree as earlier
// entries left it.
bool ObjectFileReader::ApplyOverrides(GameObject* instance, const Json& overrides, const std::string& templatePath,
                                      const std::string& where) {
    if (!overrides.is_object()) {
        return Fail(where, "\"overrides\" must be an object of child path -> changes, got " + fieldio::Describe(overrides));
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& path = it.key();
        const Json& change = it.value();
        const std::string owhere = where + ", override " + (path.empty() ? "of the root" : Quoted(path));
        GameObject* target = instance;
        // The key "" addresses the instance's root, and "Panel/Label" an object below it.
        if (!path.empty()) {
            Transform* t = instance->transform()->Find(path);
            if (!t) return Fail(owhere, "template " + Quoted(templatePath) + " has no object at path " + Quoted(path));
            target = t->gameObject();
        }
        if (!change.is_object()) return Fail(owhere, "expected an object of changes, got " + fieldio::Describe(change));
        if (const std::string stray = StrayKey(change, {"name", "tag", "layer", "active", "transform", "components"});
            !stray.empty()) {
            return Fail(owhere, "unknown key " + Quoted(stray));
        }
        if (const Json* n = Member(change, "name")) {
            if (!n->is_string()) return Fail(owhere, "\"name\" must be a string, got " + fieldio::Describe(*n));
            target->name = n->get<std::string>();
        }
        if (!ApplyCommon(target, change, owhere)) return false;
        const Json* comps = Member(change, "components");
        if (!comps) continue;
        if (!comps->is_object()) {
            return Fail(owhere, "\"components\" of an override must be an object of type name -> fields, got " +
                                    fieldio::Describe(*comps));
        }
        // Here "components" is an object keyed by type name, unlike the array used to add
        // components, because it changes existing ones.
        for (auto ct = comps->begin(); ct != comps->end(); ++ct) {
            const std::string& typeName = ct.key();
            const std::string cwhere = owhere + ", component '" + typeName + "'";
            const TypeRegistry::TypeInfo* type = registry().Find(typeName);
            if (!type || type->kind != TypeRegistry::Kind::Component) {
                return Fail(cwhere, "unknown component type " + Quoted(typeName));
            }
            Component* found = nullptr;
            for (const auto& c : target->components()) {
                // The first live match wins. isInstance also accepts derived types, so naming a
                // base type can select a derived component; with two components of one type, only
                // the first is reachable.
                if (!c->destroying() && type->isInstance(*c)) {
                    found = c.get();
                    break;
                }
            }
            if (!found) return Fail(cwhere, "the object has no " + typeName + " component to override");
            if (!ct.value().is_object()) {
                return Fail(cwhere, "expected an object of field name -> value, got " + fieldio::Describe(ct.value()));
            }
            // Fields are looked up on the component's own type, which may derive from the one named.
            const TypeRegistry::TypeInfo* actual = registry().FindFor(*found);
            fieldSets_.push_back({Handle<Component>(found), actual ? actual : type, &ct.value(), cwhere});
        }
    }
    return true;
}

// Sets are applied in the order they were queued, with an object's overrides ahead of its added
// components. Nothing is rolled back on failure: values already written stay until the objects are
// destroyed.
bool ObjectFileReader::ApplyFields() {
    for (const FieldSet& fs : fieldSets_) {
        Component* c = fs.component.get();
        if (!c) return Fail(fs.where, "the component was destroyed while the file was read");
        for (auto it = fs.fields->begin(); it != fs.fields->end(); ++it) {
            // A lambda, so the location text is built only when there is an error to report.
            const auto fwhere = [&] { return fs.where + ", field '" + it.key() + "'"; };
            const TypeRegistry::FieldInfo* f = registry().FindField(*fs.type, it.key());
            if (!f) return Fail(fwhere(), "unknown field (" + fs.type->name + ": " + FieldList(registry(), *fs.type) + ")");
            std::string err;
            // Passing *this lets the field's reader resolve object ids, assets and templates
            // through this class; its bare message gets its location here.
            if (!f->read(*c, it.value(), *this, err)) return Fail(fwhere(), err);
        }
    }
    return true;
}

// Objects already gone are skipped through their handles. The ids and queued sets are cleared too,
// as they refer to the destroyed objects, while error_ is kept so the caller can still report the
// failure.
void ObjectFileReader::DestroyCreated() {
    for (const Handle<GameObject>& h : created_) {
        if (GameObject* go = h.get()) DestroyImmediate(go);
    }
    created_.clear();
    ids_.clear();
    fieldSets_.clear();
}

// The messages carry no file or field, as ApplyFields() puts those in front.
GameObject* ObjectFileReader::FindObject(const std::string& id, const std::string& path, std::string& error) {
    const auto it = ids_.find(id);
    // An id whose object has since been destroyed is treated like an unknown id.
    if (it == ids_.end() || !it->second) {
        error = "no object with id " + Quoted(id) + " in this file";
        return nullptr;
    }
    GameObject* go = it->second.get();
    // An empty path means the object with the id itself; otherwise the path is followed down from
    // it.
    if (path.empty()) return go;
    Transform* t = go->transform()->Find(path);
    if (!t) {
        error = "object " + Quoted(id) + " has no descendant at path " + Quoted(path);
        return nullptr;
    }
    return t->gameObject();
}

std::shared_ptr<DataAsset> ObjectFileReader::LoadAsset(const std::string& path, std::string& error) {
    return assets_.ReadAsset(path, error);
}

ObjectTemplate ObjectFileReader::LoadTemplate(const std::string& path, std::string& error) {
    // A template referenced by a field is requested with forInstance false, whereas BuildObject()
    // passes true for one it is about to clone.
    return assets_.ReadTemplate(path, /*forInstance=*/false, error);
}

}  // namespace engine

/*
 * Ties C++ types to registered names, fields and methods, and finds them by name, by type or from
 * a live object. Register stores each entry behind a unique_ptr, so pointers to entries stay good
 * as more are added, and indexes it by name and by type. Inheritance comes from the base name in
 * each entry, which the field and method searches follow upward. BindMethod builds on those
 * searches to turn a type name and a method name into a callable.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
std::string Demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // The text is copied before the buffer is freed, as __cxa_demangle hands over malloc memory.
    // On failure the raw name is used.
    std::string s = (status == 0 && out) ? out : name;
    std::free(out);
    return s;
}
constexpr int kMaxBaseDepth = 32;  // a base chain longer than this is a cycle
}  // namespace

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    // Runs the core registration once, on the first call, after the registry itself is built; the
    // comma expression only supplies a value for the bool. Nothing called from there may call
    // Global() again, since re-entering the initialisation of a function's static is undefined.
    static const bool initialised = (RegisterCoreTypes(registry), true);
    (void)initialised;
    return registry;
}

void RegisterCoreTypes(TypeRegistry& registry) {
    // The Transform is set through an object's "transform" key and copied with its object; it is
    // registered so that its name is known.
    registry.Component<Transform>("Transform");
}

TypeRegistry::TypeInfo* TypeRegistry::Register(TypeInfo info) {
    Touch();
    // This cache also remembers types that were not found. Without the clear, a type looked up
    // before its registration would stay unknown.
    byTypeInfo_.clear();
    const std::string cppName = Demangle(info.cppType.name());
    if (info.name.empty()) {
        Debug::LogError("TypeRegistry: cannot register " + cppName + " without a name");
        return nullptr;
    }
    if (const auto it = byName_.find(info.name); it != byName_.end()) {
        TypeInfo* existing = it->second;
        // Registering the same name, type and kind again empties the existing entry for refilling
        // and drops the rest of `info`. Pointers to the entry stay good, but pointers to its old
        // fields and methods do not.
        if (existing->cppType == info.cppType && existing->kind == info.kind) {
            existing->fields.clear();
            existing->methods.clear();
            existing->baseName.clear();
            return existing;
        }
        Debug::LogError("TypeRegistry: the name \"" + info.name + "\" is already registered for " +
                        Demangle(existing->cppType.name()) + "; " + cppName + " was not registered");
        return nullptr;
    }
    // A type may have only one name, since FindFor and NameOf give a single answer per type.
    if (const auto it = byType_.find(info.cppType); it != byType_.end()) {
        Debug::LogError("TypeRegistry: " + cppName + " is already registered as \"" + it->second->name +
                        "\"; it cannot also be \"" + info.name + "\"");
        return nullptr;
    }
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    // `info` has been moved from by now, so the index keys are read from the stored entry.
    TypeInfo* raw = types_.back().get();
    byName_[raw->name] = raw;
    byType_[raw->cppType] = raw;
    return raw;
}

void TypeRegistry::RegisterEnum(std::type_index type, EnumInfo info) { enums_[type] = std::move(info); }

const TypeRegistry::TypeInfo* TypeRegistry::Find(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

// Matches the exact dynamic type: an object of an unregistered subclass gives nullptr even when
// its base is registered. The quick cache is keyed by the address of the type_info. One type may
// have several such addresses, so a miss there falls back to type_index, which compares the types
// themselves, and the result is cached, found or not.
const TypeRegistry::TypeInfo* TypeRegistry::FindFor(const Object& obj) const {
    const std::type_info& t = typeid(obj);
    if (const auto hit = byTypeInfo_.find(&t); hit != byTypeInfo_.end()) return hit->second;
    const auto it = byType_.find(std::type_index(t));
    const TypeInfo* found = it == byType_.end() ? nullptr : it->second;
    byTypeInfo_.emplace(&t, found);
    return found;
}

const TypeRegistry::TypeInfo* TypeRegistry::FindByType(std::type_index type) const {
    const auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::string TypeRegistry::NameOfType(std::type_index type) const {
    if (const TypeInfo* t = FindByType(type)) return t->name;
    return Demangle(type.name());
}

std::string TypeRegistry::NameOf(const Object& obj) const {
    if (const TypeInfo* t = FindFor(obj)) return t->name;
    return Demangle(typeid(obj).name());
}

const TypeRegistry::TypeInfo* TypeRegistry::BaseOf(const TypeInfo& type) const {
    if (type.baseName.empty()) return nullptr;
    const TypeInfo* base = Find(type.baseName);
    // A missing base ends the chain like having none, but is logged, on every walk that reaches
    // it.
    if (!base) {
        Debug::LogError("TypeRegistry: \"" + type.name + "\" names the base \"" + type.baseName + "\", which is not registered");
    }
    return base;
}

const TypeRegistry::FieldInfo* TypeRegistry::FindField(const TypeInfo& type, std::string_view name) const {
    const TypeInfo* t = &type;
    // Searches the type before its bases, so a subclass's field hides a base field of the same
    // name. The depth limit ends the walk when two types name each other as base.
    for (int depth = 0; t && depth < kMaxBaseDepth; ++depth, t = BaseOf(*t)) {
        for (const FieldInfo& f : t->fields) {
            if (f.name == name) return &f;
        }
    }
    return nullptr;
}

std::vector<const TypeRegistry::FieldInfo*> TypeRegistry::AllFields(const TypeInfo& type) const {
    // Walk from the type up to its root base; a field a subclass registers again replaces the base's.
    std::vector<std::vector<const FieldInfo*>> levels;
    std::unordered_set<std::string> seen;
    const TypeInfo* t = &type;
    for (int depth = 0; t && depth < kMaxBaseDepth; ++depth, t = BaseOf(*t)) {
        std::vector<const FieldInfo*> level;
        for (const FieldInfo& f : t->fields) {
            // The walk goes from subclass to base, so the first field seen under a name wins.
            if (seen.insert(f.name).second) level.push_back(&f);
        }
        levels.push_back(std::move(level));
    }
    std::vector<const FieldInfo*> out;
    // Levels are joined in reverse to put base fields first. A base with a, b and a subclass with
    // b, c give a, b, c, where b is the subclass's.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) out.insert(out.end(), it->begin(), it->end());
    return out;
}

const std::vector<const TypeRegistry::FieldInfo*>& TypeRegistry::AllFieldsCached(const TypeInfo& type) const {
    // A changed generation drops all cached lists, so a returned reference must not be kept across
    // registrations.
    if (fieldsCacheGeneration_ != generation_) {
        fieldsCache_.clear();
        fieldsCacheGeneration_ = generation_;
    }
    auto it = fieldsCache_.find(&type);
    if (it == fieldsCache_.end()) it = fieldsCache_.emplace(&type, AllFields(type)).first;
    return it->second;
}

const TypeRegistry::MethodInfo* TypeRegistry::FindMethod(const TypeInfo& type, std::string_view name) const {
    const TypeInfo* t = &type;
    // Same order as FindField: the nearest registration of the name wins.
    for (int depth = 0; t && depth < kMaxBaseDepth; ++depth, t = BaseOf(*t)) {
        for (const MethodInfo& m : t->methods) {
            if (m.name == name) return &m;
        }
    }
    return nullptr;
}

const TypeRegistry::EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    const auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

namespace {
// The checks both forms of BindMethod share; the method on success, else nullptr with `error`.
const TypeRegistry::MethodInfo* ResolveMethod(const TypeRegistry& reg, const Object* target, const std::string& typeName,
                                              const std::string& method, std::string& error) {
    if (!target) {
        error = "the target is missing";
        return nullptr;
    }
    const TypeRegistry::TypeInfo* type = reg.Find(typeName);
    if (!type) {
        error = "no type \"" + typeName + "\" is registered";
        return nullptr;
    }
    const TypeRegistry::MethodInfo* m = reg.FindMethod(*type, method);
    if (!m) {
        error = "type \"" + typeName + "\" has no registered method \"" + method + "\"";
        return nullptr;
    }
    // The type name comes from the caller and says nothing about the target, so the object itself
    // is tested before the method is handed out.
    if (!type->isInstance(*target)) {
        error = "the target (" + reg.NameOf(*target) + ") is not a " + typeName;
        return nullptr;
    }
    return m;
}
}  // namespace

bool TypeRegistry::BindMethod(const Object* target, const std::string& typeName, const std::string& method,
                              std::function<void(Object&)>& out, std::string& error) const {
    // The target is only checked, not stored: whoever runs `out` later must pass in an object of
    // the right type. On failure `out` is left untouched and `error` says why.
    const MethodInfo* m = ResolveMethod(*this, target, typeName, method, error);
    if (!m) return false;
    if (!m->invoke) {
        error = typeName + "." + method + " takes an int: give the call an \"arg\"";
        return false;
    }
    // A copy, so the binding outlives a later Register that clears the method list.
    out = m->invoke;
    return true;
}

bool TypeRegistry::BindMethod(const Object* target, const std::string& typeName, const std::string& method, int arg,
                              std::function<void(Object&)>& out, std::string& error) const {
    const MethodInfo* m = ResolveMethod(*this, target, typeName, method, error);
    if (!m) return false;
    if (!m->invokeWithInt) {
        error = typeName + "." + method + " takes no argument: drop the call's \"arg\"";
        return false;
    }
    // Both the function and the number are captured by value: with arg 3, calling out(o) runs
    // fn(o, 3).
    out = [fn = m->invokeWithInt, arg](Object& o) { fn(o, arg); };
    return true;
}

}  // namespace engine

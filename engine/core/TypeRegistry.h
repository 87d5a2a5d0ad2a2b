#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/FieldTraits.h"
#include "engine/core/ObjectCast.h"

namespace engine {

class Scene;
template <class T>
class TypeBuilder;
template <class E>
class EnumBuilder;

/// The component and data asset types that scene, template and data asset files may name, each
/// with its factory, its serialisable fields and its named parameterless methods (the targets of
/// EventCallList). Registration is explicit: every module offers a `RegisterXxxTypes(TypeRegistry&)`
/// and the program calls them at start-up (static-init registration in static libraries would be
/// dropped by the linker).
///
///     registry.Component<Mover>("Mover").Field("speed", &Mover::speed).Method("Stop", &Mover::Stop);
///     registry.Component<Bomb>("Bomb").Base("Obstacle").Field("radius", &Bomb::radius);
///     registry.Asset<IntVariable>("IntVariable").Field("InitialValue", &IntVariable::InitialValue);
///     registry.Enum<GameState>("GameState").Value("Running", GameState::Running);
///
/// A subclass that names its base with Base() has the base's fields and methods too. Registering
/// A method may instead take one int (`.Method("OnButtonEvent", &View::OnButtonEvent)` with
/// `void OnButtonEvent(int)`): a call list then binds it with a fixed argument ("arg" in files).
/// Registering the same C++ type under the same name again replaces its fields and methods (idempotent
/// start-up); a name or C++ type already taken by another registration is refused with an error.
class TypeRegistry {
public:
    enum class Kind { Component, DataAsset };

    /// One serialisable field: reads its value from a file and copies it during Instantiate.
    struct FieldInfo {
        std::string name;
        std::function<bool(Object& target, const Json& value, FieldReadContext& ctx, std::string& error)> read;
        std::function<void(const Object& from, Object& to, const CloneMap& map)> copy;
    };
    /// One named method: parameterless (`invoke`) or taking one int (`invokeWithInt`).
    struct MethodInfo {
        std::string name;
        std::function<void(Object&)> invoke;
        std::function<void(Object&, int)> invokeWithInt;
    };
    /// One registered type.
    struct TypeInfo {
        std::string name;
        Kind kind = Kind::Component;
        std::type_index cppType{typeid(void)};
        std::string baseName;
        std::function<std::unique_ptr<engine::Component>()> createComponent;
        std::function<std::shared_ptr<DataAsset>()> createAsset;
        /// True when the object is of this type or derived from it.
        std::function<bool(const Object&)> isInstance;
        std::vector<FieldInfo> fields;
        std::vector<MethodInfo> methods;
    };
    /// The names of an enum's values.
    struct EnumInfo {
        std::string name;
        std::vector<std::pair<std::string, int>> values;
    };

    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    /// The process-wide registry used by files, Instantiate and EventCallList; the core types are
    /// registered in it on first use.
    static TypeRegistry& Global();

    /// Registers a component type (derived from Component, default-constructible).
    template <class T>
    TypeBuilder<T> Component(const std::string& name);
    /// Registers a data asset type (derived from DataAsset, default-constructible).
    template <class T>
    TypeBuilder<T> Asset(const std::string& name);
    /// Registers the value names of an int-backed enum (files may give a name or a number).
    template <class E>
    EnumBuilder<E> Enum(const std::string& name);

    /// The type registered under `name`, or nullptr.
    const TypeInfo* Find(std::string_view name) const;
    /// The registration of the object's exact C++ type, or nullptr when it is not registered.
    const TypeInfo* FindFor(const Object& obj) const;
    /// The registration of a C++ type, or nullptr.
    const TypeInfo* FindByType(std::type_index type) const;
    /// The registered name of the object's type, else its C++ name (for error texts).
    std::string NameOf(const Object& obj) const;
    /// The registered name of a C++ type, else its C++ name (for error texts).
    std::string NameOfType(std::type_index type) const;
    /// The type's field `name`, its own first, then up the base chain; nullptr when none.
    const FieldInfo* FindField(const TypeInfo& type, std::string_view name) const;
    /// Every field of the type, base fields first.
    std::vector<const FieldInfo*> AllFields(const TypeInfo& type) const;
    /// The same, worked out once per type until a registration changes (Instantiate copies many
    /// components of few types). Valid until the next registration.
    const std::vector<const FieldInfo*>& AllFieldsCached(const TypeInfo& type) const;
    /// The type's method `name`, its own first, then up the base chain; nullptr when none.
    const MethodInfo* FindMethod(const TypeInfo& type, std::string_view name) const;
    const EnumInfo* FindEnum(std::type_index type) const;

    /// Resolves "TypeName.Method" on `target` into a callable (used by EventCallList). False with
    /// `error` when the type or method is unknown or the target is not of that type.
    bool BindMethod(const Object* target, const std::string& typeName, const std::string& method,
                    std::function<void(Object&)>& out, std::string& error) const;
    /// The same for a method that takes one int, bound with the fixed argument `arg`. False with
    /// `error` as above, or when the method takes no int.
    bool BindMethod(const Object* target, const std::string& typeName, const std::string& method, int arg,
                    std::function<void(Object&)>& out, std::string& error) const;

    /// Copies `original` with its subtree into `scene` (the active scene when null) under `parent`:
    /// name, tag, layer, active flag, local transform, every registered component with all its
    /// registered fields and its enabled flag. References into the copied tree point at the copies,
    /// references out of it are kept. Components of unregistered types are skipped with an error
    /// naming the type and the object. Awake/OnEnable of the copies run after all fields are set
    /// (at the end of the enclosing Engine::AwakeBatch, if one is open). `map`, when given,
    /// receives originals -> copies.
    GameObject* Clone(const GameObject& original, Scene* scene, Transform* parent, CloneMap* map = nullptr) const;

    /// Internal (builders): adds or re-opens a registration; nullptr when refused.
    TypeInfo* Register(TypeInfo info);
    /// Internal (builders): a type's fields or base changed.
    static void Touch() { ++generation_; }
    void RegisterEnum(std::type_index type, EnumInfo info);

private:
    const TypeInfo* BaseOf(const TypeInfo& type) const;

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    // FindFor's answers by the address of the type's descriptor: a type_index hashes and
    // compares the type's name, and a copy asks once per component. Cleared by Register.
    mutable std::unordered_map<const std::type_info*, const TypeInfo*> byTypeInfo_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
    static inline std::uint64_t generation_ = 0;
    mutable std::uint64_t fieldsCacheGeneration_ = ~std::uint64_t{0};
    mutable std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>> fieldsCache_;
};

/// Registers the engine core's own types (Transform) in `registry`.
void RegisterCoreTypes(TypeRegistry& registry);

/// Fluent registration of one type's base, fields and methods (see TypeRegistry).
template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry::TypeInfo* info) : info_(info) {  // NOLINT: returned by value
        if (!info_) {
            // A refused registration: the chained calls still compile and run, into a scratch entry.
            scratch_ = std::make_shared<TypeRegistry::TypeInfo>();
            info_ = scratch_.get();
        }
    }

    /// Names the registered base type whose fields and methods this type inherits.
    TypeBuilder& Base(const std::string& baseName) {
        TypeRegistry::Touch();
        info_->baseName = baseName;
        return *this;
    }

    /// A serialisable data member, set by `name` in files and copied by Instantiate. The member may
    /// be declared in a base class of T.
    template <class M, class C>
    TypeBuilder& Field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base of it");
        TypeRegistry::FieldInfo f;
        f.name = name;
        f.read = [member](Object& o, const Json& v, FieldReadContext& ctx, std::string& error) {
            T* t = ObjectCastExpectingExact<T>(&o);
            if (!t) {
                error = "the object is not of the type that declares this field";
                return false;
            }
            M value = t->*member;  // read into a copy: a failed read leaves the field as it was
            if (!FieldTraits<M>::Read(v, value, ctx, error)) return false;
            t->*member = std::move(value);
            return true;
        };
        f.copy = [member](const Object& from, Object& to, const CloneMap& map) {
            const T* a = ObjectCastExpectingExact<const T>(&from);
            T* b = ObjectCastExpectingExact<T>(&to);
            if (a && b) FieldTraits<M>::Copy(a->*member, b->*member, map);
        };
        Put(std::move(f));
        return *this;
    }

    /// A serialisable value reached through a getter and a setter (the setter may react to it).
    template <class M>
    TypeBuilder& Property(const std::string& name, std::function<M(const T&)> get, std::function<void(T&, M)> set) {
        TypeRegistry::FieldInfo f;
        f.name = name;
        f.read = [get, set](Object& o, const Json& v, FieldReadContext& ctx, std::string& error) {
            T* t = ObjectCastExpectingExact<T>(&o);
            if (!t) {
                error = "the object is not of the type that declares this field";
                return false;
            }
            M value = get(*t);
            if (!FieldTraits<M>::Read(v, value, ctx, error)) return false;
            set(*t, std::move(value));
            return true;
        };
        f.copy = [get, set](const Object& from, Object& to, const CloneMap& map) {
            const T* a = ObjectCastExpectingExact<const T>(&from);
            T* b = ObjectCastExpectingExact<T>(&to);
            if (!a || !b) return;
            M value = get(*b);
            FieldTraits<M>::Copy(get(*a), value, map);
            set(*b, std::move(value));
        };
        Put(std::move(f));
        return *this;
    }

    /// A named parameterless method that call lists can bind (its result is ignored).
    template <class C, class R>
    TypeBuilder& Method(const std::string& name, R (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        return PutMethod(name, [fn](Object& o) {
            if (T* t = ObjectCast<T>(&o)) (t->*fn)();
        });
    }
    template <class C, class R>
    TypeBuilder& Method(const std::string& name, R (C::*fn)() const) {
        static_assert(std::is_base_of_v<C, T>);
        return PutMethod(name, [fn](Object& o) {
            if (T* t = ObjectCast<T>(&o)) (t->*fn)();
        });
    }
    /// A named method given as a function of the object (for overloaded or defaulted members).
    TypeBuilder& Method(const std::string& name, std::function<void(T&)> fn) {
        return PutMethod(name, [fn = std::move(fn)](Object& o) {
            if (T* t = ObjectCast<T>(&o)) fn(*t);
        });
    }
    /// A named method with one int parameter; call lists bind it with a fixed argument.
    template <class C, class R>
    TypeBuilder& Method(const std::string& name, R (C::*fn)(int)) {
        static_assert(std::is_base_of_v<C, T>);
        return PutIntMethod(name, [fn](Object& o, int arg) {
            if (T* t = ObjectCast<T>(&o)) (t->*fn)(arg);
        });
    }

    const TypeRegistry::TypeInfo& info() const { return *info_; }

private:
    void Put(TypeRegistry::FieldInfo f) {
        TypeRegistry::Touch();
        for (auto& existing : info_->fields) {
            if (existing.name == f.name) {
                existing = std::move(f);
                return;
            }
        }
        info_->fields.push_back(std::move(f));
    }
    TypeBuilder& PutMethod(const std::string& name, std::function<void(Object&)> fn) {
        for (auto& m : info_->methods) {
            if (m.name == name) {
                m.invoke = std::move(fn);
                m.invokeWithInt = nullptr;
                return *this;
            }
        }
        info_->methods.push_back({name, std::move(fn), nullptr});
        return *this;
    }
    TypeBuilder& PutIntMethod(const std::string& name, std::function<void(Object&, int)> fn) {
        for (auto& m : info_->methods) {
            if (m.name == name) {
                m.invoke = nullptr;
                m.invokeWithInt = std::move(fn);
                return *this;
            }
        }
        info_->methods.push_back({name, nullptr, std::move(fn)});
        return *this;
    }

    TypeRegistry::TypeInfo* info_;
    std::shared_ptr<TypeRegistry::TypeInfo> scratch_;
};

/// Fluent registration of an enum's value names; the names are stored when the builder ends.
template <class E>
class EnumBuilder {
public:
    EnumBuilder(TypeRegistry& registry, std::string name) : registry_(registry) { info_.name = std::move(name); }
    EnumBuilder(const EnumBuilder&) = delete;
    EnumBuilder& operator=(const EnumBuilder&) = delete;
    ~EnumBuilder() { registry_.RegisterEnum(std::type_index(typeid(E)), std::move(info_)); }

    EnumBuilder& Value(const std::string& name, E value) {
        info_.values.emplace_back(name, static_cast<int>(value));
        return *this;
    }

private:
    TypeRegistry& registry_;
    TypeRegistry::EnumInfo info_;
};

template <class T>
TypeBuilder<T> TypeRegistry::Component(const std::string& name) {
    static_assert(std::is_base_of_v<engine::Component, T>, "a component type must derive from Component");
    static_assert(std::is_default_constructible_v<T>, "a component type must be default-constructible");
    TypeInfo info;
    info.name = name;
    info.kind = Kind::Component;
    info.cppType = std::type_index(typeid(T));
    info.createComponent = [] { return std::unique_ptr<engine::Component>(std::make_unique<T>()); };
    info.isInstance = [](const Object& o) { return ObjectCast<const T>(&o) != nullptr; };
    return TypeBuilder<T>(Register(std::move(info)));
}

template <class T>
TypeBuilder<T> TypeRegistry::Asset(const std::string& name) {
    static_assert(std::is_base_of_v<DataAsset, T>, "a data asset type must derive from DataAsset");
    static_assert(std::is_default_constructible_v<T>, "a data asset type must be default-constructible");
    TypeInfo info;
    info.name = name;
    info.kind = Kind::DataAsset;
    info.cppType = std::type_index(typeid(T));
    info.createAsset = [] { return std::shared_ptr<DataAsset>(std::make_shared<T>()); };
    info.isInstance = [](const Object& o) { return ObjectCast<const T>(&o) != nullptr; };
    return TypeBuilder<T>(Register(std::move(info)));
}

template <class E>
EnumBuilder<E> TypeRegistry::Enum(const std::string& name) {
    static_assert(std::is_enum_v<E>);
    return EnumBuilder<E>(*this, name);
}

}  // namespace engine

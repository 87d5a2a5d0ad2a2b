#pragma once
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Moravel::Util {

/// The kinds of field the JSON record reader and writer know.
enum class FieldKind { Bool, Int, Enum, Long, Float, Double, String, IntArray, BoolArray };

/// One named value of an enumeration, for enumeration fields.
struct EnumName {
    const char* name;
    int value;
};

/// One public field of a record type T: its name, kind and where it lives. Instance fields are
/// reached through the record; static fields ignore the record and point at their one storage.
template <class T>
struct FieldInfo {
    const char* name = "";
    FieldKind kind = FieldKind::Int;
    bool isStatic = false;
    /// The field's storage: bool*, int32_t*, int64_t*, float*, double*, std::string*,
    /// std::vector<int>*, std::vector<bool>* by kind; for Enum the enumeration object itself.
    void* (*address)(T& record) = nullptr;
    /// Enum only: the value names, and the reader and writer of the enumeration as an integer.
    std::span<const EnumName> enumNames{};
    int (*enumGet)(const void* field) = nullptr;
    void (*enumSet)(void* field, int value) = nullptr;
};

namespace detail {
template <class V>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<V, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_same_v<V, int32_t>)
        return FieldKind::Int;
    else if constexpr (std::is_same_v<V, int64_t>)
        return FieldKind::Long;
    else if constexpr (std::is_same_v<V, float>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<V, double>)
        return FieldKind::Double;
    else if constexpr (std::is_same_v<V, std::string>)
        return FieldKind::String;
    else if constexpr (std::is_same_v<V, std::vector<int32_t>>)
        return FieldKind::IntArray;
    else if constexpr (std::is_same_v<V, std::vector<bool>>)
        return FieldKind::BoolArray;
    else
        static_assert(sizeof(V) == 0, "field type not supported by the record reader and writer");
}

template <class M>
struct MemberTraits;
template <class C, class V>
struct MemberTraits<V C::*> {
    using Value = V;
};
}  // namespace detail

/// The field description of a record type, declared once by the type and shared by the JSON
/// record reader and writer (`ExtensionMethod::DecodeTo`, `EncodeToJsonClass`, `Obj2String`)
/// and the full record serialiser (`RecordSerializer`). Fields are kept in declaration order.
///
/// A record type declares:
/// ```
/// struct Skin : Data {
///     std::string model;
///     static const RecordFields<Skin>& Fields() {
///         static const auto f = RecordFields<Skin>("Moravel.Statics.Skin")
///             .Field<&Skin::id>("id").Field<&Skin::key>("key").Field<&Skin::model>("model");
///         return f;
///     }
/// };
/// ```
template <class T>
class RecordFields {
public:
    /// `typeName` is the record type's full name (the first line of `Obj2String`).
    explicit RecordFields(const char* typeName) : typeName_(typeName) {}

    /// A public instance field; its kind follows from the member's type (a base-class member
    /// such as `&Data::id` works as well).
    template <auto Member>
    RecordFields& Field(const char* name) {
        using V = typename detail::MemberTraits<decltype(Member)>::Value;
        FieldInfo<T> f;
        f.name = name;
        f.kind = detail::KindOf<V>();
        f.address = [](T& r) -> void* { return &(r.*Member); };
        fields_.push_back(f);
        return *this;
    }

    /// A public instance field holding an enumeration stored as a 32-bit integer.
    template <auto Member>
    RecordFields& Enum(const char* name, std::span<const EnumName> names) {
        using E = typename detail::MemberTraits<decltype(Member)>::Value;
        static_assert(std::is_enum_v<E> && sizeof(E) == sizeof(int32_t), "Enum fields need a 32-bit enumeration");
        FieldInfo<T> f;
        f.name = name;
        f.kind = FieldKind::Enum;
        f.address = [](T& r) -> void* { return &(r.*Member); };
        f.enumNames = names;
        f.enumGet = [](const void* p) { return static_cast<int>(*static_cast<const E*>(p)); };
        f.enumSet = [](void* p, int v) { *static_cast<E*>(p) = static_cast<E>(v); };
        fields_.push_back(f);
        return *this;
    }

    /// A public static field (a constant of the type). The writer lists it; the reader skips it.
    template <auto Storage>
    RecordFields& Static(const char* name) {
        using V = std::remove_cv_t<std::remove_pointer_t<decltype(Storage)>>;
        FieldInfo<T> f;
        f.name = name;
        f.kind = detail::KindOf<V>();
        f.isStatic = true;
        // Static fields are only ever read through this pointer.
        f.address = [](T&) -> void* { return const_cast<V*>(Storage); };
        fields_.push_back(f);
        return *this;
    }

    const std::vector<FieldInfo<T>>& All() const { return fields_; }
    const char* TypeName() const { return typeName_; }

private:
    const char* typeName_;
    std::vector<FieldInfo<T>> fields_;
};

/// One field of one record, untyped, as the record reader and writer handle it.
struct FieldAccess {
    const char* name;
    FieldKind kind;
    void* ptr;
    std::span<const EnumName> enumNames;
    int (*enumGet)(const void*);
    void (*enumSet)(void*, int);

    template <class T>
    static FieldAccess Of(const FieldInfo<T>& f, T& record) {
        return {f.name, f.kind, f.address(record), f.enumNames, f.enumGet, f.enumSet};
    }
};

/// A record type that declares its fields with `static const RecordFields<T>& Fields()`.
template <class T>
concept DescribedRecord = requires {
    { T::Fields() } -> std::same_as<const RecordFields<T>&>;
};

}  // namespace Moravel::Util

#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/CloneMap.h"
#include "engine/core/ObjectCast.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/EventCallList.h"
#include "engine/core/FieldReadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/LayerMask.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

/// Reading of one field value from a file and copying it during Instantiate, per C++ type.
/// Supported: bool, int, float, double, std::string, int-backed enums (registered with
/// TypeRegistry::Enum), Vector2, Vector3, Quaternion, Color, LayerMask, Handle<GameObject>,
/// Handle<T> of a component type, std::shared_ptr<T> of a data asset type, ObjectTemplate,
/// EventCallList and std::vector of any of these. The file forms are in docs/scene-format.md.
/// Read() leaves `out` unchanged and sets `error` when the value does not fit.
template <class T, class Enable = void>
struct FieldTraits {
    static_assert(sizeof(T) == 0, "this field type cannot be stored in scene files (see FieldTraits.h for the supported types)");
};

/// Non-template helpers of the readers (FieldTraits.cpp).
namespace fieldio {
/// A short description of a JSON value for error texts: `string "abc"`, `number 3`, `an array`...
std::string Describe(const Json& v);
bool ReadBool(const Json& v, bool& out, std::string& error);
bool ReadInt(const Json& v, int& out, std::string& error);
bool ReadDouble(const Json& v, double& out, std::string& error);
bool ReadString(const Json& v, std::string& out, std::string& error);
bool ReadVector2(const Json& v, Vector2& out, std::string& error);
/// [x, y] (z = `defaultZ`), [x, y, z] or {"x":..., "y":..., "z":...}.
bool ReadVector3(const Json& v, Vector3& out, std::string& error, float defaultZ = 0.0f);
/// Euler degrees: a number (about z) or [x, y, z].
bool ReadQuaternion(const Json& v, Quaternion& out, std::string& error);
/// "#RRGGBB", "#RRGGBBAA", [r, g, b] or [r, g, b, a] with channels in 0..1.
bool ReadColor(const Json& v, Color& out, std::string& error);
/// A layer name or index 0..31.
bool ReadLayer(const Json& v, int& out, std::string& error);
/// An array of layer names, or the mask as an integer.
bool ReadLayerMask(const Json& v, LayerMask& out, std::string& error);
bool ReadEnum(const Json& v, std::type_index type, int& out, FieldReadContext& ctx, std::string& error);
/// null, "id", {"ref": id, "path": "child/path"} or, when `allowTemplate`, {"template": path}.
bool ReadObjectRef(const Json& v, GameObject*& out, FieldReadContext& ctx, std::string& error, bool allowTemplate);
/// Like ReadObjectRef, then a component on that object: the one of registered type "component"
/// when given, else the first for which `accepts` is true.
bool ReadComponentRef(const Json& v, Component*& out, FieldReadContext& ctx, std::string& error,
                      bool (*accepts)(const Component*), std::type_index fieldType);
/// null, "path" or {"asset": path}.
bool ReadAssetRef(const Json& v, std::shared_ptr<DataAsset>& out, FieldReadContext& ctx, std::string& error);
/// null, "path", {"template": path} or {"ref": id, "path": ...} (a scene object as template).
bool ReadTemplate(const Json& v, ObjectTemplate& out, FieldReadContext& ctx, std::string& error);
/// An array of {"target": ref-or-asset, "method": "Type.Method"}; replaces the bound calls only.
bool ReadCallList(const Json& v, EventCallList& out, FieldReadContext& ctx, std::string& error);
void CopyCallList(const EventCallList& from, EventCallList& to, const CloneMap& map);
/// The error text for a data asset of the wrong type.
std::string AssetTypeMismatch(const DataAsset& asset, std::type_index wanted, FieldReadContext& ctx);
}  // namespace fieldio

template <class T>
struct PlainFieldTraits {
    static void Copy(const T& from, T& to, const CloneMap&) { to = from; }
};

template <>
struct FieldTraits<bool> : PlainFieldTraits<bool> {
    static bool Read(const Json& v, bool& out, FieldReadContext&, std::string& e) { return fieldio::ReadBool(v, out, e); }
};
template <>
struct FieldTraits<int> : PlainFieldTraits<int> {
    static bool Read(const Json& v, int& out, FieldReadContext&, std::string& e) { return fieldio::ReadInt(v, out, e); }
};
template <>
struct FieldTraits<double> : PlainFieldTraits<double> {
    static bool Read(const Json& v, double& out, FieldReadContext&, std::string& e) { return fieldio::ReadDouble(v, out, e); }
};
template <>
struct FieldTraits<float> : PlainFieldTraits<float> {
    static bool Read(const Json& v, float& out, FieldReadContext&, std::string& e) {
        double d = 0;
        if (!fieldio::ReadDouble(v, d, e)) return false;
        out = static_cast<float>(d);
        return true;
    }
};
template <>
struct FieldTraits<std::string> : PlainFieldTraits<std::string> {
    static bool Read(const Json& v, std::string& out, FieldReadContext&, std::string& e) { return fieldio::ReadString(v, out, e); }
};
template <>
struct FieldTraits<Vector2> : PlainFieldTraits<Vector2> {
    static bool Read(const Json& v, Vector2& out, FieldReadContext&, std::string& e) { return fieldio::ReadVector2(v, out, e); }
};
template <>
struct FieldTraits<Vector3> : PlainFieldTraits<Vector3> {
    static bool Read(const Json& v, Vector3& out, FieldReadContext&, std::string& e) { return fieldio::ReadVector3(v, out, e); }
};
template <>
struct FieldTraits<Quaternion> : PlainFieldTraits<Quaternion> {
    static bool Read(const Json& v, Quaternion& out, FieldReadContext&, std::string& e) { return fieldio::ReadQuaternion(v, out, e); }
};
template <>
struct FieldTraits<Color> : PlainFieldTraits<Color> {
    static bool Read(const Json& v, Color& out, FieldReadContext&, std::string& e) { return fieldio::ReadColor(v, out, e); }
};
template <>
struct FieldTraits<LayerMask> : PlainFieldTraits<LayerMask> {
    static bool Read(const Json& v, LayerMask& out, FieldReadContext&, std::string& e) { return fieldio::ReadLayerMask(v, out, e); }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : PlainFieldTraits<E> {
    static bool Read(const Json& v, E& out, FieldReadContext& ctx, std::string& e) {
        int value = 0;
        if (!fieldio::ReadEnum(v, std::type_index(typeid(E)), value, ctx, e)) return false;
        out = static_cast<E>(value);
        return true;
    }
};

template <>
struct FieldTraits<Handle<GameObject>> {
    static bool Read(const Json& v, Handle<GameObject>& out, FieldReadContext& ctx, std::string& e) {
        GameObject* go = nullptr;
        if (!fieldio::ReadObjectRef(v, go, ctx, e, /*allowTemplate=*/true)) return false;
        out = Handle<GameObject>(go);
        return true;
    }
    static void Copy(const Handle<GameObject>& from, Handle<GameObject>& to, const CloneMap& map) {
        to = from ? Handle<GameObject>(map.Remap(from.get())) : from;
    }
};

template <class T>
struct FieldTraits<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Accepts(const Component* c) { return ObjectCast<const T>(c) != nullptr; }
    static bool Read(const Json& v, Handle<T>& out, FieldReadContext& ctx, std::string& e) {
        Component* c = nullptr;
        if (!fieldio::ReadComponentRef(v, c, ctx, e, &Accepts, std::type_index(typeid(T)))) return false;
        out = Handle<T>(ObjectCast<T>(c));
        return true;
    }
    static void Copy(const Handle<T>& from, Handle<T>& to, const CloneMap& map) {
        to = from ? Handle<T>(map.Remap(from.get())) : from;
    }
};

template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> {
    static bool Read(const Json& v, std::shared_ptr<T>& out, FieldReadContext& ctx, std::string& e) {
        std::shared_ptr<DataAsset> a;
        if (!fieldio::ReadAssetRef(v, a, ctx, e)) return false;
        if (!a) {
            out.reset();
            return true;
        }
        auto typed = std::dynamic_pointer_cast<T>(a);
        if (!typed) {
            e = fieldio::AssetTypeMismatch(*a, std::type_index(typeid(T)), ctx);
            return false;
        }
        out = std::move(typed);
        return true;
    }
    // Data assets are shared, never copied.
    static void Copy(const std::shared_ptr<T>& from, std::shared_ptr<T>& to, const CloneMap&) { to = from; }
};

template <>
struct FieldTraits<ObjectTemplate> {
    static bool Read(const Json& v, ObjectTemplate& out, FieldReadContext& ctx, std::string& e) {
        return fieldio::ReadTemplate(v, out, ctx, e);
    }
    // A template loaded by path stays that template; a scene object used as a template follows
    // the copy when it is part of the copied tree.
    static void Copy(const ObjectTemplate& from, ObjectTemplate& to, const CloneMap& map) {
        to = from.path().empty() && from.root() ? ObjectTemplate(map.Remap(from.root())) : from;
    }
};

template <>
struct FieldTraits<EventCallList> {
    static bool Read(const Json& v, EventCallList& out, FieldReadContext& ctx, std::string& e) {
        return fieldio::ReadCallList(v, out, ctx, e);
    }
    static void Copy(const EventCallList& from, EventCallList& to, const CloneMap& map) {
        fieldio::CopyCallList(from, to, map);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(const Json& v, std::vector<T>& out, FieldReadContext& ctx, std::string& e) {
        if (v.is_null()) {
            out.clear();
            return true;
        }
        if (!v.is_array()) {
            e = "expected an array, got " + fieldio::Describe(v);
            return false;
        }
        // Element by element through a local: std::vector<bool> has no bool& to read into.
        std::vector<T> items;
        items.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            T item{};
            if (!FieldTraits<T>::Read(v[i], item, ctx, e)) {
                e = "element " + std::to_string(i) + ": " + e;
                return false;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const CloneMap& map) {
        std::vector<T> items;
        items.reserve(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) {
            T item{};
            FieldTraits<T>::Copy(from[i], item, map);
            items.push_back(std::move(item));
        }
        to = std::move(items);
    }
};

}  // namespace engine

/*
 * Turns JSON values from scene, template and data asset files into engine field values, and copies
 * event call lists for cloned objects. The FieldTraits templates call into the Read functions,
 * which check the shape of the JSON, then fill `out` and return true, or put a message in `error`
 * and return false. Plain values need only the JSON; enums, references, templates and calls also
 * use the FieldReadContext for its type registry and its lookups by id or path. References build
 * on each other: ReadObjectRef finds an object, ReadComponentRef picks a component on it, and
 * ReadCallList resolves a target before binding a method to it.
 */
#include "engine/core/FieldTraits.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "engine/core/Layers.h"
#include "engine/core/TypeRegistry.h"

namespace engine::fieldio {

namespace {

// Puts file text in quotes for an error message and cuts it after 40 bytes, so one long string in
// a file cannot flood the message. A 50-byte string shows its first 40 bytes and then "...".
std::string Quoted(const std::string& s) {
    constexpr std::size_t kMax = 40;
    return "\"" + (s.size() > kMax ? s.substr(0, kMax) + "..." : s) + "\"";
}

// True when `v` is an object whose keys are all in `allowed`; else names the first stray key.
bool OnlyKeys(const Json& v, std::initializer_list<const char*> allowed, std::string& error) {
    // Callers must have checked that `v` is an object, because key() is only valid on object
    // iterators. The ordered DOM keeps file order, so the key reported is the first stray one as
    // written in the file.
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) {
            error = "unknown key " + Quoted(it.key());
            return false;
        }
    }
    return true;
}

// Sets no error text: a false result lets the caller try another form or word its own message.
// Integers and floats both pass; booleans and numeric strings do not.
bool Number(const Json& v, float& out) {
    if (!v.is_number()) return false;
    out = v.get<float>();
    return true;
}

// Requires exactly `count` elements. A bad element stops the loop after earlier ones were already
// written to `out`, so callers pass a scratch array and copy from it only on success.
bool Numbers(const Json& v, float* out, std::size_t count) {
    if (!v.is_array() || v.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!Number(v[i], out[i])) return false;
    }
    return true;
}

// Reads the object form of a vector into the 2 or 3 floats at `out`. A false result with `error`
// still empty means the value was not an object at all; a filled `error` means it was one with a
// bad key or axis. The vector readers choose their message by that difference.
bool XYZObject(const Json& v, float* out, bool withZ, std::string& error) {
    if (!v.is_object()) return false;
    if (!OnlyKeys(v, withZ ? std::initializer_list<const char*>{"x", "y", "z"} : std::initializer_list<const char*>{"x", "y"},
                  error)) {
        return false;
    }
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < (withZ ? 3 : 2); ++i) {
        if (!v.contains(names[i])) continue;  // a missing axis keeps its default
        if (!Number(v[names[i]], out[i])) {
            error = std::string("\"") + names[i] + "\" must be a number, got " + Describe(v[names[i]]);
            return false;
        }
    }
    return true;
}

// Gives 0 to 15 for a hex digit of either case and -1 for any other character, so 'a' and 'A' both
// give 10.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The component of `go` that is an instance of the registered type `type` (and `accepts`).
Component* FirstComponent(GameObject* go, const TypeRegistry::TypeInfo* type, bool (*accepts)(const Component*)) {
    // Walks the components in the object's own order, so with several matches the first one wins.
    // A null `type` or `accepts` switches that test off, and components already being destroyed
    // are passed over so that no new reference points at them.
    for (const auto& c : go->components()) {
        if (c->destroying()) continue;
        if (type && !type->isInstance(*c)) continue;
        if (accepts && !accepts(c.get())) continue;
        return c.get();
    }
    return nullptr;
}

// Names an object reference in an error text the way the file wrote it: "id", or "id" path "a/b"
// for the object form. Other shapes fall back to Describe.
std::string RefText(const Json& v) {
    if (v.is_string()) return Quoted(v.get<std::string>());
    if (v.is_object() && v.contains("ref") && v["ref"].is_string()) {
        std::string s = Quoted(v["ref"].get<std::string>());
        if (v.contains("path") && v["path"].is_string()) s += " path " + Quoted(v["path"].get<std::string>());
        return s;
    }
    return Describe(v);
}

}  // namespace

std::string Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::string: return "string " + Quoted(v.get<std::string>());
        // Gives the element count, so a wrong length shows up in the message: [1, 2, 3, 4] for a
        // Vector2 is reported as "an array of 4".
        case Json::value_t::array: return "an array of " + std::to_string(v.size());
        case Json::value_t::object: return "an object";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "number " + v.dump();
        default: return "an unreadable value";
    }
}

// Only the JSON literals true and false pass; 0, 1 and "true" are errors.
bool ReadBool(const Json& v, bool& out, std::string& error) {
    if (!v.is_boolean()) {
        error = "expected true or false, got " + Describe(v);
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool ReadInt(const Json& v, int& out, std::string& error) {
    double d = 0;
    if (v.is_number_integer() || v.is_number_unsigned()) {
        // Unsigned and signed values are compared separately, because an unsigned value above the
        // int64 range would turn negative if read as int64_t and could then slip past the upper
        // limit. After this check the cast to int loses nothing.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                                   : (v.get<int64_t>() < std::numeric_limits<int>::min() ||
                                      v.get<int64_t>() > std::numeric_limits<int>::max())) {
            error = "the number " + v.dump() + " does not fit a 32-bit integer";
            return false;
        }
        out = static_cast<int>(v.get<int64_t>());
        return true;
    }
    if (v.is_number_float()) {
        d = v.get<double>();
        // Accepts a float that holds a whole number, so 3.0 reads as 3 while 3.5 falls through to
        // the error. The range test must come before the cast, since converting an out-of-range
        // double to int is undefined in C++.
        if (std::floor(d) == d && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return true;
        }
    }
    error = "expected a whole number, got " + Describe(v);
    return false;
}

// Integers are accepted too and converted. The float fields also read through here and narrow the
// result afterwards.
bool ReadDouble(const Json& v, double& out, std::string& error) {
    if (!v.is_number()) {
        error = "expected a number, got " + Describe(v);
        return false;
    }
    out = v.get<double>();
    return true;
}

bool ReadString(const Json& v, std::string& out, std::string& error) {
    if (!v.is_string()) {
        error = "expected a string, got " + Describe(v);
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool ReadVector2(const Json& v, Vector2& out, std::string& error) {
    // Starts from the current value so that the object form can leave an axis out: {"x": 5} over
    // (1, 2) gives (5, 2). Working on a copy also keeps `out` unchanged when a later element turns
    // out bad.
    float f[2] = {out.x, out.y};
    std::string keyError;
    if (Numbers(v, f, 2) || XYZObject(v, f, false, keyError)) {
        out = {f[0], f[1]};
        return true;
    }
    // A message from XYZObject is more exact than the general one, so it wins when there is one.
    error = keyError.empty() ? "expected [x, y] or {\"x\": ..., \"y\": ...}, got " + Describe(v) : keyError;
    return false;
}

bool ReadVector3(const Json& v, Vector3& out, std::string& error, float defaultZ) {
    float f[3] = {out.x, out.y, out.z};
    std::string keyError;
    // The array form is tried first. It touches `f` only when the length is 3, so the object form
    // still sees the current values as its defaults.
    if (Numbers(v, f, 3) || XYZObject(v, f, true, keyError)) {
        out = {f[0], f[1], f[2]};
        return true;
    }
    // A two-element array takes z from `defaultZ`, not from the current value: [1, 2] over (0, 0,
    // 7) with a default of 0 gives (1, 2, 0), while {"x": 1, "y": 2} gives (1, 2, 7).
    if (keyError.empty() && Numbers(v, f, 2)) {
        out = {f[0], f[1], defaultZ};
        return true;
    }
    error = keyError.empty() ? "expected [x, y], [x, y, z] or {\"x\": ..., \"y\": ..., \"z\": ...}, got " + Describe(v)
                             : keyError;
    return false;
}

bool ReadQuaternion(const Json& v, Quaternion& out, std::string& error) {
    float f[3] = {0, 0, 0};
    // A single number lands in the z slot with x and y left at 0, so 90 becomes Euler(0, 0, 90).
    if (Number(v, f[2]) || Numbers(v, f, 3)) {
        out = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    error = "expected a rotation in degrees (a number about z, or [x, y, z]), got " + Describe(v);
    return false;
}

bool ReadColor(const Json& v, Color& out, std::string& error) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] == '#') {
                // Alpha starts at 255, so the seven-character form, which has no alpha digits,
                // gives an opaque colour.
                uint8_t bytes[4] = {0, 0, 0, 255};
                bool ok = true;
                // Each step reads the digit pair at i + 1 and i + 2, just after the '#', into
                // bytes[i / 2]. For "#FF8000" i runs over 0, 2 and 4 and gives 255, 128 and 0;
                // nine characters add i = 6, which fills alpha.
                for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                    const int hi = HexDigit(s[i + 1]);
                    const int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
                    // One bad digit clears `ok` for good, so no later pair is stored and `out`
                    // stays as it was.
                    if (hi < 0 || lo < 0) ok = false;
                    if (ok) bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
                }
                if (ok) {
                    out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
                    return true;
                }
            }
        }
        error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + Describe(v);
        return false;
    }
    // The array form also defaults to full alpha, which stays when only three numbers are given.
    // The values are stored as written, with no clamping to 0..1.
    float f[4] = {0, 0, 0, 1};
    if (Numbers(v, f, 3) || Numbers(v, f, 4)) {
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    error = "expected a colour \"#RRGGBB[AA]\" or [r, g, b(, a)] in 0..1, got " + Describe(v);
    return false;
}

// Also reads the elements of a layer mask list, so names and indices can be mixed there. Text is
// always looked up as a name: "3" is not index 3.
bool ReadLayer(const Json& v, int& out, std::string& error) {
    if (v.is_string()) {
        const int layer = Layers::NameToLayer(v.get<std::string>());
        if (layer < 0) {
            error = "no layer is called " + Quoted(v.get<std::string>());
            return false;
        }
        out = layer;
        return true;
    }
    int n = 0;
    // ReadInt may leave its own text in `error` here; the message below replaces it, so an index
    // that is too large and one that is not whole are reported alike.
    if (v.is_number() && ReadInt(v, n, error) && n >= 0 && n < Layers::kCount) {
        out = n;
        return true;
    }
    error = "expected a layer name or an index 0..31, got " + Describe(v);
    return false;
}

bool ReadLayerMask(const Json& v, LayerMask& out, std::string& error) {
    // A number is taken as the finished bit mask, not as a layer index: 5 selects layers 0 and 2,
    // while the list [5] selects layer 5 alone.
    if (v.is_number()) {
        int n = 0;
        if (!ReadInt(v, n, error)) return false;
        out = LayerMask(n);
        return true;
    }
    if (!v.is_array()) {
        error = "expected a list of layer names or a mask number, got " + Describe(v);
        return false;
    }
    // Collects the bits in a local, so a bad element leaves `out` untouched. An empty list gives a
    // mask of 0, and a repeated layer changes nothing because the bits are or-ed.
    int mask = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        int layer = 0;
        if (!ReadLayer(v[i], layer, error)) {
            error = "element " + std::to_string(i) + ": " + error;
            return false;
        }
        mask |= 1 << layer;
    }
    out = LayerMask(mask);
    return true;
}

bool ReadEnum(const Json& v, std::type_index type, int& out, FieldReadContext& ctx, std::string& error) {
    // `info` is null for an enum with no registered names. Such a field can still be read from a
    // number, so this is an error only in the string case below.
    const TypeRegistry::EnumInfo* info = ctx.registry().FindEnum(type);
    if (v.is_string()) {
        const std::string name = v.get<std::string>();
        if (!info) {
            error = "the enum of this field has no registered value names; give a number instead of " + Quoted(name);
            return false;
        }
        for (const auto& [n, value] : info->values) {
            if (n == name) {
                out = value;
                return true;
            }
        }
        // Lists the registered names in the message, so a misspelt value can be corrected from the
        // error alone.
        std::string known;
        for (const auto& [n, value] : info->values) known += (known.empty() ? "" : ", ") + n;
        error = Quoted(name) + " is not a value of " + info->name + " (" + known + ")";
        return false;
    }
    // The number is checked only for fitting an int, not against the registered values.
    if (v.is_number()) return ReadInt(v, out, error);
    error = "expected a value name or a number, got " + Describe(v);
    return false;
}

// JSON null is a valid "no object": it returns true with `out` null, so callers that need an
// object must test the pointer as well. A failed lookup returns false but has already set `out` to
// null, which is why the callers here pass a local and assign their field only on success.
bool ReadObjectRef(const Json& v, GameObject*& out, FieldReadContext& ctx, std::string& error, bool allowTemplate) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (v.is_string()) {
        out = ctx.FindObject(v.get<std::string>(), "", error);
        return out != nullptr;
    }
    if (v.is_object()) {
        // The template form is chosen by its key alone, and must then be the only key:
        // {"template": "p", "ref": "a"} is an error. When templates are not allowed, the key check
        // below reports "template" as unknown.
        if (allowTemplate && v.contains("template")) {
            if (!OnlyKeys(v, {"template"}, error)) return false;
            if (!v["template"].is_string()) {
                error = "\"template\" must be a resource path, got " + Describe(v["template"]);
                return false;
            }
            const ObjectTemplate t = ctx.LoadTemplate(v["template"].get<std::string>(), error);
            out = t.root();
            return out != nullptr;
        }
        if (!OnlyKeys(v, {"ref", "path"}, error)) return false;
        // contains() has to come before the lookup, because operator[] on a const JSON object
        // requires the key to exist.
        if (!v.contains("ref") || !v["ref"].is_string()) {
            error = "a reference needs \"ref\": the id of an object of this file";
            return false;
        }
        std::string path;
        if (v.contains("path")) {
            if (!v["path"].is_string()) {
                error = "\"path\" must be a string, got " + Describe(v["path"]);
                return false;
            }
            path = v["path"].get<std::string>();
        }
        // `path` is empty when the file gives none, which asks for the object itself and not a
        // descendant.
        out = ctx.FindObject(v["ref"].get<std::string>(), path, error);
        return out != nullptr;
    }
    error = "expected an object reference (\"id\" or {\"ref\": \"id\"}), got " + Describe(v);
    return false;
}

bool ReadComponentRef(const Json& v, Component*& out, FieldReadContext& ctx, std::string& error,
                      bool (*accepts)(const Component*), std::type_index fieldType) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    const TypeRegistry& reg = ctx.registry();
    std::string componentName;
    // A copy, because "component" has to be taken out before the rest goes to ReadObjectRef, which
    // rejects keys other than "ref" and "path". The copy also serves the error texts, which then
    // name only the object.
    Json objectPart = v;
    if (v.is_object() && v.contains("component")) {
        if (!v["component"].is_string()) {
            error = "\"component\" must be a type name, got " + Describe(v["component"]);
            return false;
        }
        componentName = v["component"].get<std::string>();
        objectPart.erase("component");
    }
    GameObject* go = nullptr;
    if (!ReadObjectRef(objectPart, go, ctx, error, /*allowTemplate=*/false)) return false;
    if (!go) {
        error = "a component reference needs an object";
        return false;
    }
    const TypeRegistry::TypeInfo* named = nullptr;
    if (!componentName.empty()) {
        named = reg.Find(componentName);
        // The registry also holds types that are not components, so finding the name is not
        // enough.
        if (!named || named->kind != TypeRegistry::Kind::Component) {
            error = "unknown component type " + Quoted(componentName);
            return false;
        }
        Component* c = FirstComponent(go, named, nullptr);
        if (!c) {
            error = "object " + RefText(objectPart) + " has no " + componentName + " component";
            return false;
        }
        // A named type selects the component, but it must still suit the field. Only the first
        // component of that type is tested; the search does not go on to a later one.
        if (!accepts(c)) {
            error = "the " + componentName + " of object " + RefText(objectPart) + " is not a " + reg.NameOfType(fieldType);
            return false;
        }
        out = c;
        return true;
    }
    // With no type name, the first live component that the field's own type accepts is taken, so
    // component order decides when several would fit.
    out = FirstComponent(go, nullptr, accepts);
    if (!out) {
        error = "object " + RefText(objectPart) + " has no " + reg.NameOfType(fieldType) + " component";
        return false;
    }
    return true;
}

// Checks only that the asset loads; whether it is of the field's type is tested by the FieldTraits
// specialization for shared_ptr, which holds the typed pointer. On a failed load `out` becomes
// null, so callers pass a local.
bool ReadAssetRef(const Json& v, std::shared_ptr<DataAsset>& out, FieldReadContext& ctx, std::string& error) {
    if (v.is_null()) {
        out.reset();
        return true;
    }
    std::string path;
    if (v.is_string()) {
        path = v.get<std::string>();
    } else if (v.is_object() && v.contains("asset")) {
        if (!OnlyKeys(v, {"asset"}, error)) return false;
        if (!v["asset"].is_string()) {
            error = "\"asset\" must be a resource path, got " + Describe(v["asset"]);
            return false;
        }
        path = v["asset"].get<std::string>();
    } else {
        error = "expected a data asset path (\"path\" or {\"asset\": \"path\"}), got " + Describe(v);
        return false;
    }
    out = ctx.LoadAsset(path, error);
    return out != nullptr;
}

bool ReadTemplate(const Json& v, ObjectTemplate& out, FieldReadContext& ctx, std::string& error) {
    if (v.is_null()) {
        // null gives an empty template and counts as success, which clears a value set earlier.
        out = ObjectTemplate();
        return true;
    }
    std::string path;
    if (v.is_string()) {
        path = v.get<std::string>();
    } else if (v.is_object() && v.contains("template")) {
        if (!OnlyKeys(v, {"template"}, error)) return false;
        if (!v["template"].is_string()) {
            error = "\"template\" must be a resource path, got " + Describe(v["template"]);
            return false;
        }
        path = v["template"].get<std::string>();
    } else if (v.is_object() && v.contains("ref")) {
        // An object of the file being read serves as the template, so it is wrapped directly and
        // LoadTemplate is not called. ReadObjectRef also handles the optional "path" and rejects
        // other keys.
        GameObject* go = nullptr;
        if (!ReadObjectRef(v, go, ctx, error, false)) return false;
        out = ObjectTemplate(go);
        return true;
    } else {
        error = "expected a template path (\"path\", {\"template\": \"path\"}) or {\"ref\": \"id\"}, got " + Describe(v);
        return false;
    }
    // Loaded into a local first, so a failure keeps the field's old template.
    ObjectTemplate t = ctx.LoadTemplate(path, error);
    if (!t) return false;
    out = std::move(t);
    return true;
}

bool ReadCallList(const Json& v, EventCallList& out, FieldReadContext& ctx, std::string& error) {
    if (v.is_null()) {
        out.ClearCalls();
        return true;
    }
    if (!v.is_array()) {
        error = "expected a list of calls [{\"target\": ..., \"method\": \"Type.Method\"}], got " + Describe(v);
        return false;
    }
    const TypeRegistry& reg = ctx.registry();
    // Resolved calls gather here and reach `out` only after the whole list has been read, so one
    // bad entry leaves the existing calls in place.
    std::vector<EventCallList::Call> calls;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& entry = v[i];
        const std::string at = "call " + std::to_string(i) + ": ";
        if (!entry.is_object()) {
            error = at + "expected {\"target\": ..., \"method\": \"Type.Method\"}, got " + Describe(entry);
            return false;
        }
        if (!OnlyKeys(entry, {"target", "method", "arg"}, error)) {
            error = at + error;
            return false;
        }
        if (!entry.contains("method") || !entry["method"].is_string()) {
            error = at + "\"method\" must be \"Type.Method\"";
            return false;
        }
        const std::string qualified = entry["method"].get<std::string>();
        // Splits at the last dot, so a type name may itself contain dots: "a.b.Run" gives type
        // "a.b" and method "Run". The test below refuses text with no dot, an empty type or an
        // empty method.
        const auto dot = qualified.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == qualified.size()) {
            error = at + "\"method\" must be \"Type.Method\", got " + Quoted(qualified);
            return false;
        }
        const std::string typeName = qualified.substr(0, dot);
        const std::string method = qualified.substr(dot + 1);
        const TypeRegistry::TypeInfo* type = reg.Find(typeName);
        if (!type) {
            error = at + "unknown type " + Quoted(typeName);
            return false;
        }
        // ReadObjectRef would accept null as "no object", so null is refused here. This is what
        // guarantees that `go` is not null when its components are searched below.
        if (!entry.contains("target") || entry["target"].is_null()) {
            error = at + "the call has no \"target\"";
            return false;
        }
        const Json& target = entry["target"];
        EventCallList::Call call;
        Object* targetObject = nullptr;
        if (target.is_object() && target.contains("asset")) {
            std::shared_ptr<DataAsset> asset;
            if (!ReadAssetRef(target, asset, ctx, error)) {
                error = at + error;
                return false;
            }
            targetObject = asset.get();
            // The call keeps the shared pointer, so the asset lives as long as the call does.
            // `targetObject` is taken first because the move empties the local.
            call.asset = std::move(asset);
        } else {
            GameObject* go = nullptr;
            if (!ReadObjectRef(target, go, ctx, error, false)) {
                error = at + error;
                return false;
            }
            if (type->kind != TypeRegistry::Kind::Component) {
                error = at + typeName + " is a data asset type; name the asset with {\"asset\": \"path\"}";
                return false;
            }
            // The file names an object, but the method runs on a component: the type part of
            // "Type.Method" picks the first live one of that type.
            targetObject = FirstComponent(go, type, nullptr);
            if (!targetObject) {
                error = at + "object " + RefText(target) + " has no " + typeName + " component";
                return false;
            }
        }
        std::optional<int> arg;
        if (entry.contains("arg")) {
            int value = 0;
            if (!ReadInt(entry["arg"], value, error)) {
                error = at + "\"arg\": " + error;
                return false;
            }
            arg = value;
        }
        // The test is whether an argument was given, not its value, so "arg": 0 still binds the
        // form that takes an int.
        const bool bound = arg ? reg.BindMethod(targetObject, typeName, method, *arg, call.invoke, error)
                               : reg.BindMethod(targetObject, typeName, method, call.invoke, error);
        if (!bound) {
            error = at + error;
            return false;
        }
        call.target = Handle<Object>(targetObject);
        call.typeName = typeName;
        call.method = method;
        call.arg = arg;
        calls.push_back(std::move(call));
    }
    // The first change to `out`, made once nothing can fail any more. An empty array therefore
    // just removes the bound calls, as null does.
    out.ClearCalls();
    for (auto& c : calls) out.AddResolvedCall(std::move(c));
    return true;
}

// Gives a cloned object its own call list, with targets passed through the clone map. Calls
// already in `to` are dropped first, so they do not pile up.
void CopyCallList(const EventCallList& from, EventCallList& to, const CloneMap& map) {
    to.ClearCalls();
    // Each call is taken by value, so changing its target leaves the source list alone.
    for (EventCallList::Call c : from.calls()) {
        // Calls on data assets keep their target, since assets are shared between clones. An empty
        // target handle is also left as it is, so Remap gets only live objects here.
        if (!c.asset && c.target) c.target = Handle<Object>(map.Remap(c.target.get()));
        to.AddResolvedCall(std::move(c));
    }
}

// Needs the context for its registry, which supplies the names of both the asset's actual type and
// the field's wanted type.
std::string AssetTypeMismatch(const DataAsset& asset, std::type_index wanted, FieldReadContext& ctx) {
    const TypeRegistry& reg = ctx.registry();
    return "the data asset " + Quoted(asset.assetPath()) + " is a " + reg.NameOf(asset) + ", not a " + reg.NameOfType(wanted);
}

}  // namespace engine::fieldio

#pragma once
#include <string>

#include "engine/storage/Json.h"
#include "game/framework/util/RecordFields.h"

namespace Moravel::Util {

/// The plain-record serialiser: every instance field of a described record, in declaration
/// order, as one JSON object. Unlike the JSON class writer it keeps empty texts and writes
/// arrays, so a record read back is the record written. Used for save files.
class RecordSerializer {
public:
    /// The compact JSON text (no blanks) of every instance field: integers in decimal, texts as
    /// strings, booleans, floats as numbers, arrays with all their entries.
    template <DescribedRecord T>
    static std::string ToJson(const T& o) {
        return engine::DumpJson(ToJsonValue(o));
    }

    template <DescribedRecord T>
    static engine::Json ToJsonValue(const T& o) {
        T& r = const_cast<T&>(o);  // read only
        engine::Json out = engine::Json::object();
        for (const auto& f : T::Fields().All()) {
            if (!f.isStatic) WriteField(out, FieldAccess::Of(f, r));
        }
        return out;
    }

    /// Reads `object` into `o`: members present overwrite their fields, missing members leave
    /// them as they are (the record's defaults), unknown members are ignored. A member of the
    /// wrong JSON type, an integer out of range or a root that is not an object is a shape
    /// error: `o` is left untouched, false is returned and `*error` names the member.
    template <DescribedRecord T>
    static bool FromJson(const engine::Json& object, T& o, std::string* error = nullptr) {
        if (!object.is_object()) {
            if (error) *error = std::string("expected a JSON object, found ") + object.type_name();
            return false;
        }
        T copy = o;
        for (const auto& f : T::Fields().All()) {
            if (f.isStatic) continue;
            const auto it = object.find(f.name);
            if (it == object.end()) continue;
            if (!ReadField(*it, FieldAccess::Of(f, copy), error)) return false;
        }
        o = std::move(copy);
        return true;
    }

    static void WriteField(engine::Json& out, const FieldAccess& f);
    static bool ReadField(const engine::Json& member, const FieldAccess& f, std::string* error);
};

}  // namespace Moravel::Util

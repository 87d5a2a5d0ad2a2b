/*
 * Turns single record fields into members of a JSON object and back, switching on the field's kind
 * to give its untyped pointer a type. Writing assigns straight into the object. Reading first
 * checks the JSON type and range, then stores, and reports a misfit through one shared helper that
 * builds the message. Nothing is kept between calls, so the loop over a record's fields and the
 * rollback after a failure belong to the templates in the header.
 */
#include "game/framework/util/RecordSerializer.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/framework/util/JsonNode.h"

namespace Moravel::Util {

namespace {

// Returns false in all cases, so a caller can report and fail in one statement. `where` carries an
// array index: a bad third entry of "levels" starts the message with: member "levels"[2].
bool Mismatch(std::string* error, const FieldAccess& f, const char* expected, const engine::Json& found,
              const std::string& where = {}) {
    // The dump is cut to 40 bytes to keep the message short; the cut may split a multi-byte
    // character, hence the pass through ValidUtf8 afterwards.
    if (error) {
        *error = std::string("member \"") + f.name + "\"" + where + ": expected " + expected + ", found " +
                 found.type_name() + " " + engine::ValidUtf8(engine::DumpJson(found).substr(0, 40));
    }
    return false;
}

// A JSON number that is a whole number within 32 bits.
bool ReadInt32(const engine::Json& v, int32_t& out) {
    // Unsigned is tested first because is_number_integer() is true for unsigned values as well.
    // Read as int64_t, 18446744073709551615 would turn into -1 and slip through the range check
    // below.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(i);
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Whole floats are accepted, so 3.0 reads as 3 while 2.5 fails. The range check has to
        // come before the cast, since converting a double that does not fit an int32_t is
        // undefined.
        if (std::trunc(d) != d || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
            return false;
        out = static_cast<int32_t>(d);
        return true;
    }
    return false;
}

}  // namespace

void RecordSerializer::WriteField(engine::Json& out, const FieldAccess& f) {
    switch (f.kind) {
        case FieldKind::Bool:
            out[f.name] = *static_cast<const bool*>(f.ptr);
            break;
        case FieldKind::Int:
            out[f.name] = *static_cast<const int32_t*>(f.ptr);
            break;
        case FieldKind::Enum:
            // Enumerations are stored by number, not by name, so renaming a value keeps old data
            // readable but renumbering does not.
            out[f.name] = f.enumGet(f.ptr);
            break;
        case FieldKind::Long:
            out[f.name] = *static_cast<const int64_t*>(f.ptr);
            break;
        case FieldKind::Float:
            out[f.name] = JsonNode::FromFloat(*static_cast<const float*>(f.ptr));
            break;
        case FieldKind::Double:
            out[f.name] = *static_cast<const double*>(f.ptr);
            break;
        case FieldKind::String:
            out[f.name] = *static_cast<const std::string*>(f.ptr);
            break;
        case FieldKind::IntArray:
            out[f.name] = *static_cast<const std::vector<int32_t>*>(f.ptr);
            break;
        case FieldKind::BoolArray: {
            engine::Json a = engine::Json::array();
            // std::vector<bool> packs its entries into bits and yields proxy objects; the loop
            // variable copies each into a real bool for the JSON array.
            for (const bool b : *static_cast<const std::vector<bool>*>(f.ptr)) a.push_back(b);
            out[f.name] = std::move(a);
            break;
        }
    }
}

// A field is written only once its whole value has passed the checks, so a false return leaves it
// as it was. That also holds where ReadInt32 gets the field itself as its output, because it
// assigns just before returning true.
bool RecordSerializer::ReadField(const engine::Json& v, const FieldAccess& f, std::string* error) {
    switch (f.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) return Mismatch(error, f, "a boolean", v);
            *static_cast<bool*>(f.ptr) = v.get<bool>();
            return true;
        case FieldKind::Int:
            if (!ReadInt32(v, *static_cast<int32_t*>(f.ptr))) return Mismatch(error, f, "a 32-bit integer", v);
            return true;
        case FieldKind::Enum: {
            int32_t i = 0;
            if (!ReadInt32(v, i)) return Mismatch(error, f, "a 32-bit integer", v);
            // Any 32-bit number is stored, whether or not enumNames lists it.
            f.enumSet(f.ptr, i);
            return true;
        }
        case FieldKind::Long:
            // Stricter than the 32-bit case: a float such as 3.0 is refused here, even though it
            // is whole.
            if (!v.is_number_integer()) return Mismatch(error, f, "an integer", v);
            // Values above the int64_t maximum arrive as unsigned and would wrap to negative
            // numbers in the conversion below.
            if (v.is_number_unsigned() &&
                v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return Mismatch(error, f, "a 64-bit integer", v);
            *static_cast<int64_t*>(f.ptr) = v.get<int64_t>();
            return true;
        case FieldKind::Float:
            if (!v.is_number()) return Mismatch(error, f, "a number", v);
            *static_cast<float*>(f.ptr) = v.get<float>();
            return true;
        case FieldKind::Double:
            if (!v.is_number()) return Mismatch(error, f, "a number", v);
            *static_cast<double*>(f.ptr) = v.get<double>();
            return true;
        case FieldKind::String:
            if (!v.is_string()) return Mismatch(error, f, "a string", v);
            *static_cast<std::string*>(f.ptr) = v.get<std::string>();
            return true;
        case FieldKind::IntArray: {
            if (!v.is_array()) return Mismatch(error, f, "an array of integers", v);
            // Entries gather in a local vector, so a bad one halfway leaves the old array in
            // place; on success the new array replaces the old one instead of extending it.
            std::vector<int32_t> out;
            out.reserve(v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                int32_t x = 0;
                if (!ReadInt32(v[i], x))
                    return Mismatch(error, f, "a 32-bit integer", v[i], "[" + std::to_string(i) + "]");
                out.push_back(x);
            }
            *static_cast<std::vector<int32_t>*>(f.ptr) = std::move(out);
            return true;
        }
        case FieldKind::BoolArray: {
            if (!v.is_array()) return Mismatch(error, f, "an array of booleans", v);
            std::vector<bool> out;
            out.reserve(v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_boolean()) return Mismatch(error, f, "a boolean", v[i], "[" + std::to_string(i) + "]");
                out.push_back(v[i].get<bool>());
            }
            *static_cast<std::vector<bool>*>(f.ptr) = std::move(out);
            return true;
        }
    }
    return false;
}

}  // namespace Moravel::Util

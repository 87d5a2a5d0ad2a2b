#pragma once
#include <string>

#include "engine/storage/Json.h"

namespace Moravel::Util {

/// How the record reader reads one JSON member as a given kind. A missing member (nullptr) and
/// a JSON null read as false, 0 or empty text; a text that holds a number reads as that number
/// and a number read as text gives its JSON text, so hand-edited tables stay forgiving.
class JsonNode {
public:
    /// bool: itself; number: non-zero; text: "true"/"false" (any case) or a non-zero number.
    static bool AsBool(const engine::Json* node);
    /// Integer part (toward zero) of the member's number, clamped to 32 bits; a text is parsed
    /// as a number first; true reads 1.
    static int AsInt(const engine::Json* node);
    static float AsFloat(const engine::Json* node);
    static double AsDouble(const engine::Json* node);
    /// text: itself; number: its JSON text (12, 35.5); bool: "true"/"false"; others: empty.
    static std::string AsText(const engine::Json* node);
    /// A float as the JSON number with the same shortest decimal text (0.1f is written 0.1,
    /// not 0.10000000149011612).
    static engine::Json FromFloat(float v);
    /// The member `name` of an object, or nullptr when `object` is not an object or lacks it.
    static const engine::Json* Member(const engine::Json& object, const char* name);
};

}  // namespace Moravel::Util

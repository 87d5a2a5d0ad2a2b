#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/Json.h"
#include "game/framework/util/CanvasGroupExtensions.h"
#include "game/framework/util/HierarchySearch.h"
#include "game/framework/util/RecordFields.h"

namespace Moravel::Util {

/// Stateless helpers on texts, lists and records.
///
/// Texts are UTF-8 here; where the rules count "units" they count UTF-16 units, as the game's
/// texts are measured on the phone. C++ texts have no null: a null text of the rules below is
/// the empty text here, which every rule treats the same way.
/// The hierarchy search, the layer setting and the UI-group Show/Hide live in their own classes
/// and are reachable here under the same names (ExtensionMethod::ShearchChildWith, ...).
class ExtensionMethod : public HierarchySearch, public CanvasGroupExtensions {
public:
    // ---- rich-text colour tags ----

    /// Empty text when `o` is empty; otherwise "<color=" + color + ">" + o + "</color>".
    static std::string Color(std::string_view o, std::string_view color);
    static std::string Red(std::string_view o);      ///< Color(o, "#ff0000")
    static std::string Green(std::string_view o);    ///< Color(o, "#00ff00")
    static std::string Blue(std::string_view o);     ///< Color(o, "#0000ff")
    static std::string Yellow(std::string_view o);   ///< Color(o, "#ffff00")
    static std::string Magenta(std::string_view o);  ///< Color(o, "#ff00ff")
    static std::string Cyan(std::string_view o);     ///< Color(o, "#00ffff")
    static std::string Orange(std::string_view o);   ///< Color(o, "#ffa500")

    // ---- text operations ----

    /// MD5 of the text's UTF-8 bytes as 32 lowercase hexadecimal digits.
    static std::string Md5Sum(std::string_view strToEncrypt);
    /// The text as a number, 0 when it does not parse. Surrounding blanks and a leading sign
    /// are allowed; the floating kinds also take a decimal point, an exponent, "," group
    /// separators in the integral part, "Infinity" and "NaN" (en-US rules, the game's only
    /// culture). Integers out of range do not parse; floats out of range give infinity.
    static float FloatValue(std::string_view o);
    static double DoubleValue(std::string_view o);
    static int IntValue(std::string_view o);
    static int64_t LongValue(std::string_view o);
    /// True for the empty text and for exactly "null" (lower case).
    static bool IsNullOrEmpty(std::string_view str);
    /// The first `length` units followed by "..." when the text is longer; otherwise the text.
    /// A negative length counts as 0.
    static std::string Short(std::string_view o, int length = 7);
    /// snake_case to PascalCase: the first unit upper-cased, each "_" dropped and the unit after
    /// it upper-cased (level_data_file -> LevelDataFile, a__b -> AB, _abc -> _Abc).
    static std::string ConvertClassString(std::string_view inValue);
    /// For debugging: the record's type name and a line feed, then "name:value" and a line feed
    /// for every field in declaration order (arrays show their entries separated by ",").
    template <DescribedRecord T>
    static std::string Obj2String(const T& o);
    /// The text after a round trip into UTF-16: equal to `o` except that each ill-formed UTF-8
    /// sequence becomes U+FFFD.
    static std::string Unicode(std::string_view o);
    /// ASCII-escaped copy: units 32..126 stay, every other unit becomes "\u" and four
    /// lowercase hexadecimal digits (a line feed gives \u000a).
    static std::string UTF8(std::string_view str);
    /// The texts separated by `delemiter`; an empty list gives the empty text.
    static std::string Join(std::span<const std::string> list, std::string_view delemiter = ",");
    /// The pieces between separators, empty pieces included (a,,b -> a, "", b); an empty list
    /// when `s` satisfies IsNullOrEmpty or the separator is the zero unit.
    static std::vector<std::string> ToStringList(std::string_view s, char16_t separator = u',');
    /// As ToStringList, dropping pieces that satisfy IsNullOrEmpty and parsing the others with
    /// IntValue (1,,x,3 -> 1, 0, 3).
    static std::vector<int> ToIntList(std::string_view s, char16_t separator = u',');

    // ---- Base64 of UTF-16 little-endian text ----

    /// Standard padded Base64 of the text's UTF-16LE bytes ("A" -> "QQA=").
    static std::string EncodeToBase64(std::string_view txt);
    /// The reverse. Nothing, with `*error` naming the fault, when the text is not valid Base64
    /// or its bytes are not UTF-16LE text (an odd byte count or an unpaired surrogate).
    static std::optional<std::string> DecodeFromBase64(std::string_view base64, std::string* error = nullptr);

    // ---- JSON records ----

    /// A new JSON object with one member per field (static fields included), named as the field:
    /// booleans, integers, enumerations (by number) and floats as they are, texts only when they
    /// do not satisfy IsNullOrEmpty. 64-bit integers and arrays are left out.
    template <DescribedRecord T>
    static engine::Json EncodeToJsonClass(const T& o);
    /// Fills every bool, 32-bit integer, enumeration, float and text instance field of `o` from
    /// the member of the same name (a missing member reads false, 0 or empty; see JsonNode).
    /// An enumeration takes the value named (case-sensitive) or numbered by the member's text,
    /// else the member as an integer. Static, 64-bit, double and array fields are not touched.
    /// Returns false and logs "Not JsonClass!!!" when `jsonNode` is absent (nullptr or JSON null).
    template <DescribedRecord T>
    static bool DecodeTo(const engine::Json* jsonNode, T& o);
    template <DescribedRecord T>
    static bool DecodeTo(const engine::Json& jsonNode, T& o) {
        return DecodeTo(&jsonNode, o);
    }

    // ---- shuffles (engine::Random, in place) ----

    /// With n elements and h = n / 2: five passes, each exchanging element j with element
    /// h + r (r in [0, h)) for j in [0, h). Nothing happens when n < 2.
    static void ShuffleStringList(std::span<std::string> array);
    static void ShuffleIntList(std::span<int> list);
    /// Over 3 elements: as ShuffleIntList; with 2 or 3: element 0 exchanged with element 1.
    static void ShuffleIntArray(std::span<int> array);

    // Untyped field work behind the record templates.
    static void EncodeField(engine::Json& out, const FieldAccess& f);
    static void DecodeField(const engine::Json& node, const FieldAccess& f);
    static std::string FieldText(const FieldAccess& f);
    static void LogNotJsonClass();
};

template <DescribedRecord T>
std::string ExtensionMethod::Obj2String(const T& o) {
    T& r = const_cast<T&>(o);  // the accessors are shared with the reader; nothing is written
    std::string out = T::Fields().TypeName();
    out += '\n';
    for (const auto& f : T::Fields().All()) {
        out += f.name;
        out += ':';
        out += FieldText(FieldAccess::Of(f, r));
        out += '\n';
    }
    return out;
}

template <DescribedRecord T>
engine::Json ExtensionMethod::EncodeToJsonClass(const T& o) {
    T& r = const_cast<T&>(o);  // read only
    engine::Json out = engine::Json::object();
    for (const auto& f : T::Fields().All()) EncodeField(out, FieldAccess::Of(f, r));
    return out;
}

template <DescribedRecord T>
bool ExtensionMethod::DecodeTo(const engine::Json* jsonNode, T& o) {
    if (!jsonNode || jsonNode->is_null()) {
        LogNotJsonClass();
        return false;
    }
    for (const auto& f : T::Fields().All()) {
        if (!f.isStatic) DecodeField(*jsonNode, FieldAccess::Of(f, o));
    }
    return true;
}

}  // namespace Moravel::Util

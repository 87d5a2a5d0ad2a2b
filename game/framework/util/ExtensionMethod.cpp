/*
 * Implements text, JSON field and shuffle helpers on top of Utf16, Base64, JsonNode and
 * RecordSerializer. Numbers are parsed independently of the device's locale: the whole text is
 * checked first, and text that fails reads as 0. Short, ConvertClassString and ToStringList
 * convert UTF-8 to UTF-16, work on its units and convert back, so lengths and separators are in
 * units, not bytes. The field functions switch on FieldKind and reach the member through the
 * untyped pointer in FieldAccess, so the kind and the real type must agree. The shuffles draw from
 * engine::Random, and the number of draws depends on the length alone.
 */
#include "game/framework/util/ExtensionMethod.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "game/framework/util/Base64.h"
#include "game/framework/util/JsonNode.h"
#include "game/framework/util/Md5.h"
#include "game/framework/util/RecordSerializer.h"
#include "game/framework/util/Utf16.h"

namespace Moravel::Util {

namespace {

// Blanks that the number parsers skip around a number: tab through carriage return, space.
bool IsNumberBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsNumberBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsNumberBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an optional sign and decimal digits, with blanks allowed at both ends; a group separator,
// fraction or exponent makes it fail. `out` is written only on success. `lo` is checked only after
// a minus sign, `hi` only without one.
bool ParseInteger(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    // Accumulate as a negative number so the most negative value fits.
    int64_t v = 0;
    for (const char c : s) {
        if (!IsDigit(c)) return false;
        const int d = c - '0';
        // Tests before multiplying, since signed overflow is undefined. With v =
        // -922337203685477580, the digit 8 gives the limit -922337203685477580 and passes, ending
        // at the int64 minimum; the digit 9 gives -922337203685477579 and is refused.
        if (v < (std::numeric_limits<int64_t>::min() + d) / 10) return false;
        v = v * 10 - d;
    }
    if (!negative) {
        // Compares before negating: for "9223372036854775808" v is the int64 minimum, whose
        // negation does not fit, and it is turned away here because it lies below -hi.
        if (v < -hi) return false;
        out = -v;
    } else {
        if (v < lo) return false;
        out = v;
    }
    return true;
}

// `b` must already be in lower case, as only `a` is folded.
bool IEqualsAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Checks the en-US floating-point form and returns it without group separators, ready for
// the C library; nothing when it is not a number.
std::optional<std::string> CleanFloatText(std::string_view s) {
    s = Trim(s);
    std::string out;
    std::string_view rest = s;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        out += rest.front();
        rest.remove_prefix(1);
    }
    // Only these words and the infinity sign (UTF-8 bytes E2 88 9E) are let through. The short
    // form "inf", which the C library would accept, has no digits and is refused further down.
    if (IEqualsAscii(rest, "infinity") || rest == "\xE2\x88\x9E") return out + "inf";
    if (IEqualsAscii(rest, "nan")) return std::string("nan");
    std::size_t i = 0;
    int digits = 0;
    // A comma is dropped once a digit has been read, wherever it stands: "1,234.5" becomes
    // "1234.5" and "1,2" becomes "12", while ",5" is refused for want of a digit.
    while (i < rest.size() && (IsDigit(rest[i]) || (rest[i] == ',' && digits > 0))) {
        if (rest[i] != ',') {
            out += rest[i];
            ++digits;
        }
        ++i;
    }
    if (i < rest.size() && rest[i] == '.') {
        out += '.';
        ++i;
        while (i < rest.size() && IsDigit(rest[i])) {
            out += rest[i++];
            ++digits;
        }
    }
    if (digits == 0) return std::nullopt;
    if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) out += rest[i++];
        int expDigits = 0;
        while (i < rest.size() && IsDigit(rest[i])) {
            out += rest[i++];
            ++expDigits;
        }
        if (expDigits == 0) return std::nullopt;
    }
    // Leftover text means this is not a number. The C library alone would stop at the first odd
    // character and return the part before it, or read "0x10" as hexadecimal.
    if (i != rest.size()) return std::nullopt;
    return out;
}

char16_t ToUpperUnit(char16_t u) {
    if (u < 0x80) return (u >= 'a' && u <= 'z') ? static_cast<char16_t>(u - 'a' + 'A') : u;
    if (u >= 0xD800 && u <= 0xDFFF) return u;  // half of a pair: no case of its own
    // C.UTF-8 supplies the case mapping of non-ASCII letters whatever locale the process runs in;
    // when it cannot be created, those letters stay as they are.
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!loc) return u;
    const wint_t up = towupper_l(static_cast<wint_t>(u), loc);
    return up <= 0xFFFF ? static_cast<char16_t>(up) : u;
}

std::string ShortestText(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Float needs its own version: 0.1f gives "0.1" here, but widened to double it would give
// "0.10000000149011612".
std::string ShortestText(float v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

const char* EnumNameOf(const FieldAccess& f, int value) {
    for (const auto& n : f.enumNames) {
        if (n.value == value) return n.name;
    }
    return nullptr;
}

// Swaps each element of the first half with a random one of the second, five times over. For six
// elements h is 3, so j runs from 0 to 2 and k falls in 3 to 5, with 15 draws in all. Below two
// elements nothing is drawn.
template <class V>
void SwapHalves(std::span<V> a) {
    const std::size_t n = a.size();
    if (n < 2) return;
    const int h = static_cast<int>(n / 2);
    for (int pass = 0; pass < 5; ++pass) {
        for (int j = 0; j < h; ++j) {
            const int k = h + engine::Random::Range(0, h);
            std::swap(a[static_cast<std::size_t>(j)], a[static_cast<std::size_t>(k)]);
        }
    }
}

}  // namespace

// ---- colour tags ----

std::string ExtensionMethod::Color(std::string_view o, std::string_view color) {
    if (o.empty()) return {};
    std::string out = "<color=";
    out += color;
    out += '>';
    out += o;
    out += "</color>";
    return out;
}
std::string ExtensionMethod::Red(std::string_view o) { return Color(o, "#ff0000"); }
std::string ExtensionMethod::Green(std::string_view o) { return Color(o, "#00ff00"); }
std::string ExtensionMethod::Blue(std::string_view o) { return Color(o, "#0000ff"); }
std::string ExtensionMethod::Yellow(std::string_view o) { return Color(o, "#ffff00"); }
std::string ExtensionMethod::Magenta(std::string_view o) { return Color(o, "#ff00ff"); }
std::string ExtensionMethod::Cyan(std::string_view o) { return Color(o, "#00ffff"); }
std::string ExtensionMethod::Orange(std::string_view o) { return Color(o, "#ffa500"); }

// ---- text operations ----

std::string ExtensionMethod::Md5Sum(std::string_view strToEncrypt) { return Md5::HexOf(strToEncrypt); }

float ExtensionMethod::FloatValue(std::string_view o) {
    const auto text = CleanFloatText(o);
    if (!text) return 0.0f;
    // The C locale fixes '.' as the decimal point; under a locale with a decimal comma "1.5" would
    // read as 1.
    return strtof_l(text->c_str(), nullptr, CLocale());
}

double ExtensionMethod::DoubleValue(std::string_view o) {
    const auto text = CleanFloatText(o);
    if (!text) return 0.0;
    return strtod_l(text->c_str(), nullptr, CLocale());
}

// Values out of range are not clamped: "2147483648" gives 0, just like text that is no number, so
// a caller cannot tell either from a real zero.
int ExtensionMethod::IntValue(std::string_view o) {
    int64_t v = 0;
    return ParseInteger(o, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v)
               ? static_cast<int>(v)
               : 0;
}

int64_t ExtensionMethod::LongValue(std::string_view o) {
    int64_t v = 0;
    return ParseInteger(o, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), v) ? v : 0;
}

// The literal text "null" counts as empty too, which also decides which strings EncodeField leaves
// out and which pieces ToIntList skips.
bool ExtensionMethod::IsNullOrEmpty(std::string_view str) { return str.empty() || str == "null"; }

std::string ExtensionMethod::Short(std::string_view o, int length) {
    const std::size_t n = length < 0 ? 0 : static_cast<std::size_t>(length);
    const std::u16string units = Utf16::FromUtf8(o);
    // A text that fits comes back as it was. Otherwise the dots come on top of `length`: "abcdef"
    // with 3 gives "abc...".
    if (units.size() <= n) return std::string(o);
    return Utf16::ToUtf8(std::u16string_view(units).substr(0, n)) + "...";
}

std::string ExtensionMethod::ConvertClassString(std::string_view inValue) {
    const std::u16string in = Utf16::FromUtf8(inValue);
    if (in.empty()) return {};
    std::u16string out;
    out.reserve(in.size());
    out += ToUpperUnit(in[0]);
    // Drops each underscore after the first character and raises the letter behind it: "skin_shop"
    // becomes "SkinShop". A leading underscore was already copied above, so "_skin" becomes
    // "_Skin".
    for (std::size_t i = 1; i < in.size(); ++i) {
        if (in[i] == u'_') continue;
        out += in[i - 1] == u'_' ? ToUpperUnit(in[i]) : in[i];
    }
    return Utf16::ToUtf8(out);
}

std::string ExtensionMethod::Unicode(std::string_view o) { return Utf16::ToUtf8(Utf16::FromUtf8(o)); }

std::string ExtensionMethod::UTF8(std::string_view str) {
    std::string out;
    for (const char16_t u : Utf16::FromUtf8(str)) {
        if (u >= 32 && u <= 126) {
            out += static_cast<char>(u);
        } else {
            // Room for the backslash, 'u', four hex digits and the terminator. A character beyond
            // 16 bits arrives as two surrogate units and so yields two escapes.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
            out += buf;
        }
    }
    return out;
}

std::string ExtensionMethod::Join(std::span<const std::string> list, std::string_view delemiter) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += delemiter;
        out += list[i];
    }
    return out;
}

std::vector<std::string> ExtensionMethod::ToStringList(std::string_view s, char16_t separator) {
    std::vector<std::string> out;
    if (IsNullOrEmpty(s) || separator == u'\0') return out;
    const std::u16string units = Utf16::FromUtf8(s);
    std::size_t start = 0;
    // Runs one step past the last unit so that the final piece is closed like the others: "a,,b"
    // gives "a", "" and "b", and "a," ends with an empty piece.
    for (std::size_t i = 0; i <= units.size(); ++i) {
        if (i == units.size() || units[i] == separator) {
            out.push_back(Utf16::ToUtf8(std::u16string_view(units).substr(start, i - start)));
            start = i + 1;
        }
    }
    return out;
}

std::vector<int> ExtensionMethod::ToIntList(std::string_view s, char16_t separator) {
    std::vector<int> out;
    for (const std::string& piece : ToStringList(s, separator)) {
        // Empty pieces are skipped, but unreadable ones still count, as 0: "1,,x,3" gives 1, 0, 3.
        if (!IsNullOrEmpty(piece)) out.push_back(IntValue(piece));
    }
    return out;
}

// ---- Base64 ----

std::string ExtensionMethod::EncodeToBase64(std::string_view txt) {
    // The encoded bytes are UTF-16 little-endian, not UTF-8: "A" is 41 00 and becomes "QQA=".
    return Base64::Encode(Utf16::ToLittleEndianBytes(Utf16::FromUtf8(txt)));
}

std::optional<std::string> ExtensionMethod::DecodeFromBase64(std::string_view base64, std::string* error) {
    const auto bytes = Base64::Decode(base64, error);
    if (!bytes) return std::nullopt;
    const auto units = Utf16::FromLittleEndianBytes(*bytes);
    if (!units) {
        if (error) *error = "decoded " + std::to_string(bytes->size()) + " bytes: not UTF-16 text (odd byte count)";
        return std::nullopt;
    }
    bool wellFormed = true;
    std::string text = Utf16::ToUtf8(*units, &wellFormed);
    if (!wellFormed) {
        if (error) *error = "decoded bytes are not UTF-16 text (unpaired surrogate)";
        return std::nullopt;
    }
    return text;
}

// ---- JSON records ----

void ExtensionMethod::EncodeField(engine::Json& out, const FieldAccess& f) {
    switch (f.kind) {
        case FieldKind::Long:
        case FieldKind::IntArray:
        case FieldKind::BoolArray:
            return;  // not part of a JSON class
        case FieldKind::String:
            if (IsNullOrEmpty(*static_cast<const std::string*>(f.ptr))) return;  // empty texts are left out
            break;
        default:
            break;
    }
    RecordSerializer::WriteField(out, f);
}

void ExtensionMethod::DecodeField(const engine::Json& node, const FieldAccess& f) {
    const engine::Json* m = JsonNode::Member(node, f.name);
    switch (f.kind) {
        case FieldKind::Bool:
            *static_cast<bool*>(f.ptr) = JsonNode::AsBool(m);
            break;
        case FieldKind::Int:
            *static_cast<int32_t*>(f.ptr) = JsonNode::AsInt(m);
            break;
        case FieldKind::Float:
            *static_cast<float*>(f.ptr) = JsonNode::AsFloat(m);
            break;
        case FieldKind::String:
            *static_cast<std::string*>(f.ptr) = JsonNode::AsText(m);
            break;
        case FieldKind::Enum: {
            const std::string text = JsonNode::AsText(m);
            // The fallback when the text is neither a listed name nor a whole number in 32-bit
            // range; a name is tried first, then the number.
            int value = JsonNode::AsInt(m);
            if (!text.empty()) {
                bool named = false;
                for (const auto& n : f.enumNames) {
                    if (text == n.name) {
                        value = n.value;
                        named = true;
                        break;
                    }
                }
                int64_t number = 0;
                if (!named && ParseInteger(text, std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max(), number)) {
                    value = static_cast<int>(number);
                }
            }
            // The value goes through the enum's own setter because its underlying type is not
            // known here and need not be as wide as int.
            f.enumSet(f.ptr, value);
            break;
        }
        case FieldKind::Long:
        case FieldKind::Double:
        case FieldKind::IntArray:
        case FieldKind::BoolArray:
            break;  // left as they are
    }
}

std::string ExtensionMethod::FieldText(const FieldAccess& f) {
    switch (f.kind) {
        case FieldKind::Bool:
            return *static_cast<const bool*>(f.ptr) ? "True" : "False";
        case FieldKind::Int:
            return std::to_string(*static_cast<const int32_t*>(f.ptr));
        case FieldKind::Long:
            return std::to_string(*static_cast<const int64_t*>(f.ptr));
        case FieldKind::Float:
            return ShortestText(*static_cast<const float*>(f.ptr));
        case FieldKind::Double:
            return ShortestText(*static_cast<const double*>(f.ptr));
        case FieldKind::String:
            return *static_cast<const std::string*>(f.ptr);
        case FieldKind::Enum: {
            const int v = f.enumGet(f.ptr);
            const char* name = EnumNameOf(f, v);
            return name ? std::string(name) : std::to_string(v);
        }
        case FieldKind::IntArray: {
            std::string out;
            for (const int v : *static_cast<const std::vector<int32_t>*>(f.ptr)) {
                if (!out.empty()) out += ',';
                out += std::to_string(v);
            }
            return out;
        }
        case FieldKind::BoolArray: {
            std::string out;
            for (const bool v : *static_cast<const std::vector<bool>*>(f.ptr)) {
                if (!out.empty()) out += ',';
                out += v ? "True" : "False";
            }
            return out;
        }
    }
    return {};
}

void ExtensionMethod::LogNotJsonClass() { engine::Debug::Log("Not JsonClass!!!"); }

// ---- shuffles ----

void ExtensionMethod::ShuffleStringList(std::span<std::string> array) { SwapHalves(array); }

void ExtensionMethod::ShuffleIntList(std::span<int> list) { SwapHalves(list); }

void ExtensionMethod::ShuffleIntArray(std::span<int> array) {
    const std::size_t n = array.size();
    // Four or more elements get the half-swapping shuffle; two or three take a single draw, and
    // one or none is left alone without a draw.
    if (n > 3) {
        SwapHalves(array);
    } else if (n >= 2) {
        // Range(1, n - 1) is always 1 here; drawing it keeps the random sequence in step.
        const int r = engine::Random::Range(1, static_cast<int>(n) - 1);
        std::swap(array[0], array[static_cast<std::size_t>(r)]);
    }
}

}  // namespace Moravel::Util

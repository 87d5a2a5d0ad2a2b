/*
 * Converts text between UTF-8, UTF-16 units and little-endian byte pairs, keeping no state between
 * calls. FromUtf8 and Length walk their input through the same decoder, so the length counted
 * matches the units the conversion gives. The way back joins surrogate pairs itself and leaves the
 * UTF-8 encoding to the engine. Broken text does not stop a conversion, since a replacement
 * character takes its place, but an odd number of bytes is refused.
 */
#include "game/framework/util/Utf16.h"

#include "engine/core/Utf8.h"

namespace Moravel::Util {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i` and advances `i`. Ill-formed input yields U+FFFD and consumes
// the maximal subpart of the broken sequence (at least one byte), as the Unicode standard
// recommends, so one broken sequence gives one replacement character.
char32_t DecodeOne(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        // After E0, a second byte below A0 would spell a value under 0x800, which has a shorter
        // form; the F0 bound below does the same for values under 0x10000.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        // Keeps the result at or below U+10FFFF, the last code point.
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        // A stray continuation byte or an impossible lead byte is still consumed, so the callers'
        // loops move on.
        ++i;
        return kReplacement;
    }
    ++i;
    for (int k = 0; k < need; ++k) {
        if (i >= s.size()) return kReplacement;
        const auto b = static_cast<unsigned char>(s[i]);
        const unsigned char l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
        if (b < l || b > h) return kReplacement;  // the offending byte starts the next sequence
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}

}  // namespace

std::u16string Utf16::FromUtf8(std::string_view text) {
    std::u16string out;
    // No input byte gives more than one unit (four bytes give at most two on valid input), so this
    // is enough room.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = DecodeOne(text, i);
        if (cp >= 0x10000) {
            // Example: U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16::ToUtf8(std::u16string_view units, bool* wellFormed) {
    std::string out;
    out.reserve(units.size());
    bool ok = true;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                engine::AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
                // The low half is already used; without this step it would be read again as
                // unpaired.
                ++i;
                continue;
            }
            ok = false;
            engine::AppendUtf8(out, kReplacement);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            ok = false;
            engine::AppendUtf8(out, kReplacement);
        } else {
            engine::AppendUtf8(out, u);
        }
    }
    if (wellFormed) *wellFormed = ok;
    return out;
}

std::string Utf16::ToLittleEndianBytes(std::u16string_view units) {
    std::string out;
    out.reserve(units.size() * 2);
    for (const char16_t u : units) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

std::optional<std::u16string> Utf16::FromLittleEndianBytes(std::string_view bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        // The unsigned casts keep bytes from 0x80 up from sign-extending over the other half.
        // Bytes 34 12 give 0x1234.
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return out;
}

std::size_t Utf16::Length(std::string_view text) {
    std::size_t n = 0, i = 0;
    while (i < text.size()) n += DecodeOne(text, i) >= 0x10000 ? 2 : 1;
    return n;
}

}  // namespace Moravel::Util

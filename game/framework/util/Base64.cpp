/*
 * Converts between raw bytes and padded Base64 text. Encode turns each three bytes into four
 * symbols through kAlphabet, and Decode undoes this with ValueOf, which must keep to the same
 * order. Decode first strips blanks and checks symbols, length and padding, so the loop that
 * builds the bytes needs no checks of its own.
 */
#include "game/framework/util/Base64.h"

namespace Moravel::Util {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::nullopt_t Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return std::nullopt;
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    // Each full or started group of three bytes takes four symbols: 4 bytes need (4 + 2) / 3 * 4 =
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two leftover bytes are filled up with zero bits on the right: "M" (hex 4D) gives the
    // symbol values 19 and 16, so "TQ==".
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text, std::string* error) {
    std::string symbols;
    symbols.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsBlank(c)) continue;
        if (c != '=' && ValueOf(c) < 0) {
            const unsigned code = static_cast<unsigned char>(c);
            return Fail(error,
                        "invalid Base64 character (byte " + std::to_string(code) + ") at offset " + std::to_string(i));
        }
        symbols += c;
    }
    if (symbols.size() % 4 != 0) {
        return Fail(error, "Base64 text of " + std::to_string(symbols.size()) + " symbols is not a multiple of 4");
    }
    std::size_t pad = 0;
    while (pad < symbols.size() && symbols[symbols.size() - 1 - pad] == '=') ++pad;
    if (pad > 2) return Fail(error, "Base64 text ends with more than two '='");
    // Without any '=' find gives npos, which is never the smaller side. "TQ=A" has pad 0 but an
    // '=' at 2, below 4, and is refused.
    if (symbols.find('=') < symbols.size() - pad) return Fail(error, "'=' inside Base64 text before its end");

    std::string out;
    out.reserve(symbols.size() / 4 * 3);
    for (std::size_t i = 0; i < symbols.size(); i += 4) {
        unsigned v = 0;
        int real = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = symbols[i + k];
            v <<= 6;
            if (c != '=') {
                v |= static_cast<unsigned>(ValueOf(c));
                ++real;
            }
        }
        // At most two '=' can be left, so the first byte is always complete and `real` decides
        // about the other two: "TWE=" has three real symbols and gives the two bytes of "Ma".
        out += static_cast<char>((v >> 16) & 0xFF);
        if (real >= 3) out += static_cast<char>((v >> 8) & 0xFF);
        if (real >= 4) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

}  // namespace Moravel::Util

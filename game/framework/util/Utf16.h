#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Moravel::Util {

/// Conversions between the game's UTF-8 texts and the 16-bit units the text helpers count
/// and the save file stores.
class Utf16 {
public:
    /// UTF-8 to UTF-16. Each ill-formed UTF-8 sequence (maximal subpart) becomes U+FFFD.
    static std::u16string FromUtf8(std::string_view text);
    /// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD and sets `*wellFormed` to false.
    static std::string ToUtf8(std::u16string_view units, bool* wellFormed = nullptr);
    /// The units as little-endian bytes (two per unit, no byte-order mark).
    static std::string ToLittleEndianBytes(std::u16string_view units);
    /// Little-endian bytes back to units; nothing when the byte count is odd.
    static std::optional<std::u16string> FromLittleEndianBytes(std::string_view bytes);
    /// Number of UTF-16 units of a UTF-8 text (ill-formed sequences count as one unit each).
    static std::size_t Length(std::string_view text);
};

}  // namespace Moravel::Util

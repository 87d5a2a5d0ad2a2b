#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Moravel::Util {

/// Standard Base64 (RFC 4648 alphabet, "=" padding) of raw bytes.
class Base64 {
public:
    /// The padded Base64 text of `bytes`.
    static std::string Encode(std::string_view bytes);
    /// The bytes of a padded Base64 text. Blanks (space, tab, CR, LF) are ignored, as a file
    /// edited by hand may carry a trailing line break. Anything else outside the alphabet, a
    /// length that is not a multiple of 4 or misplaced padding gives nothing, and `*error`
    /// says what and where.
    static std::optional<std::string> Decode(std::string_view text, std::string* error = nullptr);
};

}  // namespace Moravel::Util

#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Moravel::Core {

/// The Base64 pair of the core framework: the same encoding as Moravel::Util::ExtensionMethod,
/// used by the save files for their names and contents.
class ExtensionMethod {
public:
    /// Standard padded Base64 of the text's UTF-16 little-endian bytes ("A" -> "QQA=").
    static std::string EncodeToBase64(std::string_view txt);
    /// The reverse; nothing, with `*error` naming the fault, for text that is not valid Base64
    /// or bytes that are not UTF-16LE text.
    static std::optional<std::string> DecodeFromBase64(std::string_view base64, std::string* error = nullptr);
};

}  // namespace Moravel::Core

#pragma once
#include <string>
#include <string_view>

namespace Moravel::Statics {

/// Lookups on the static-data tables.
class ExtensionMethod {
public:
    /// The English text of the Locale record with key `o`, every two-character sequence
    /// backslash + "n" turned into a line break. When there is no such record: logs
    /// "<color=#FF0000>Not Found : " + o + "</color>" and returns `o` itself.
    static std::string Locale(std::string_view o);
};

}  // namespace Moravel::Statics

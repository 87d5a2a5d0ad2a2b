/*
 * Forwards both calls unchanged to Util::ExtensionMethod, so the encoding rules and error texts
 * live there and the two classes cannot drift apart.
 */
#include "game/framework/core/ExtensionMethod.h"

#include "game/framework/util/ExtensionMethod.h"

namespace Moravel::Core {

std::string ExtensionMethod::EncodeToBase64(std::string_view txt) { return Util::ExtensionMethod::EncodeToBase64(txt); }

std::optional<std::string> ExtensionMethod::DecodeFromBase64(std::string_view base64, std::string* error) {
    return Util::ExtensionMethod::DecodeFromBase64(base64, error);
}

}  // namespace Moravel::Core

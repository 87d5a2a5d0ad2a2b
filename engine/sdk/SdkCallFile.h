#pragma once
#include <string>

#include "engine/storage/Json.h"

namespace engine {

/// The desktop stand-ins of outside SDKs record each call as one JSON object per line in
/// "sdk_<service>.jsonl" in the persistent data folder: {"service", "call", "args", "time"}.
class SdkCallFile {
public:
    static void Append(const std::string& service, const std::string& call, Json args = Json::object());
    static std::string FilePath(const std::string& service);
};

}  // namespace engine

// The profile decoder: a stored profile file (Base64 of UTF-16 JSON) read into the record, as
// the game's start does, and written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/storage/Json.h"
#include "game/framework/core/ExtensionMethod.h"
#include "game/framework/util/RecordSerializer.h"
#include "game/metagame/profile/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto text = Moravel::Core::ExtensionMethod::DecodeFromBase64(file, &why);
    if (!text) return 0;
    const engine::JsonParseResult parsed = engine::JsonParser::Parse(*text, "profile");
    if (!parsed.ok) return 0;
    Moravel::Core::UserData record;
    if (!Moravel::Util::RecordSerializer::FromJson(parsed.value, record, &why)) return 0;
    // What was read is written and read back the same.
    const std::string json = record.ToJson();
    Moravel::Core::UserData again;
    const engine::JsonParseResult back = engine::JsonParser::Parse(json, "written profile");
    if (!back.ok || !Moravel::Util::RecordSerializer::FromJson(back.value, again, &why)) std::abort();
    if (again.ToJson() != json) std::abort();
    return 0;
}

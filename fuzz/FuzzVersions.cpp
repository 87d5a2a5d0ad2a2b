// The static-data version list (the packed one, or the server's answer in a development build):
// never throws or crashes; every table it lets through has a name that is a safe file name, and
// the list written back as text reads as the same tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/storage/Json.h"
#include "game/framework/statics/Helper.h"

using Moravel::Statics::Helper;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto list = Helper::ParseVersionList(text, "versions.json", &error);
    if (!list) {
        if (error.empty()) std::abort();  // a refused list always says why
        return 0;
    }
    if (!list->object.is_object() || list->tables.size() > list->object.size()) std::abort();
    for (const auto& table : list->tables) {
        if (!Helper::IsValidTableName(table.name) || !list->object.contains(table.name)) std::abort();
    }
    const auto back = Helper::ParseVersionList(engine::DumpJson(list->object), "written.json");
    if (!back || back->tables.size() != list->tables.size()) std::abort();
    for (std::size_t i = 0; i < list->tables.size(); ++i) {
        if (back->tables[i].name != list->tables[i].name || back->tables[i].version != list->tables[i].version) {
            std::abort();
        }
    }
    return 0;
}

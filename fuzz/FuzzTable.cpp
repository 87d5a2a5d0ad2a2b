// The static-data table parser: one table file of each kind the game knows. The first byte
// picks the table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Debug.h"
#include "game/framework/statics/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    static const char* const kTables[] = {"Locale", "RemoteConfig", "Skin"};
    const std::string key = kTables[data[0] % 3];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    Moravel::Statics::Parser parser;
    parser.ParseStatic(key, text);
    return 0;
}

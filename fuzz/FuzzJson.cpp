// The JSON parse of every file the game reads: never throws or crashes, reads every input
// exactly as the library's own parser does (the same verdict, the same document down to the kind
// of each number, the same error text), and what it accepts is written back as text that parses
// to the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/storage/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::JsonParseResult r = engine::JsonParser::Parse(text, "fuzz.json");
    const engine::JsonParseResult reference = engine::JsonParser::ParseReference(text, "fuzz.json");
    if (r.ok != reference.ok) std::abort();
    if (!r.ok) {
        if (r.error != reference.error) std::abort();
        return 0;
    }
    const std::string written = engine::DumpJson(r.value);
    if (written != engine::DumpJson(reference.value)) std::abort();
    const engine::JsonParseResult back = engine::JsonParser::Parse(written, "written.json");
    if (!back.ok || back.value != r.value) std::abort();
    return 0;
}

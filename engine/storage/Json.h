#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

/// The JSON DOM used everywhere. Ordered, so files we write keep their member order.
using Json = nlohmann::ordered_json;

/// Outcome of a guarded parse. On failure `value` is null and `error` names the source and the
/// position ("scenes/Game.json: line 3, column 14: ...").
struct JsonParseResult {
    bool ok = false;
    Json value;
    std::string error;
};

/// The one JSON parser for every file the game reads. Beyond plain parsing it refuses
/// nesting deeper than maxDepth (the DOM's own dump, copy and compare recurse and would
/// overflow the stack on hostile input) and text after a NUL byte.
class JsonParser {
public:
    static constexpr int kDefaultMaxDepth = 128;

    static JsonParseResult Parse(std::string_view text, std::string_view sourceName,
                                 int maxDepth = kDefaultMaxDepth);
    /// Reads the file and parses it; a missing file is an error naming the path.
    static JsonParseResult ParseFile(const std::string& path, int maxDepth = kDefaultMaxDepth);
};

}  // namespace engine

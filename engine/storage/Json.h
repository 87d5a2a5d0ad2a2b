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

/// The one JSON parser for every file the game reads. It never throws: syntax errors, numbers
/// beyond the range of a double (1e400), a text after a NUL byte, nesting deeper than maxDepth
/// (the DOM's own dump, copy and compare recurse and would overflow the stack on hostile input)
/// and texts over kMaxTextBytes all come back as a failed result.
///
/// Objects are built in time linear in their member count (the ordered DOM's own insert
/// searches the keys already there, which makes a wide object quadratic); a key given twice
/// keeps its first place and its last value.
class JsonParser {
public:
    static constexpr int kDefaultMaxDepth = 128;
    /// The largest text parsed; the game's own files are far below it.
    static constexpr std::size_t kMaxTextBytes = 64u * 1024u * 1024u;

    static JsonParseResult Parse(std::string_view text, std::string_view sourceName,
                                 int maxDepth = kDefaultMaxDepth);
    /// The same result through the library's own parser alone. Parse() reads a well-formed text
    /// by a quicker direct path and hands everything else to this one; tests compare the two.
    static JsonParseResult ParseReference(std::string_view text, std::string_view sourceName,
                                          int maxDepth = kDefaultMaxDepth);
    /// Reads the file and parses it; a missing file is an error naming the path.
    static JsonParseResult ParseFile(const std::string& path, int maxDepth = kDefaultMaxDepth);
};

/// The text of `j` (compact, or indented by `indent` spaces). Never throws: bytes that are not
/// valid UTF-8 in a string (a message quoting outside input, a text set by code) are written as
/// U+FFFD.
std::string DumpJson(const Json& j, int indent = -1);

/// Empties `j` (null afterwards), freeing its tree by a walk from the leaves up, which costs less
/// than the DOM's own teardown of a large document (that one moves every node to a work list).
void FreeJson(Json& j);

/// `text` with every byte sequence that is not valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace engine

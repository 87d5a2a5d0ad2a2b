#include "engine/storage/Json.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {

// 1-based line and column of a byte offset.
std::string Where(std::string_view text, std::size_t offset) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Scans brackets outside strings; returns the offset where maxDepth is exceeded, or npos.
std::size_t FindTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

JsonParseResult JsonParser::Parse(std::string_view text, std::string_view sourceName, int maxDepth) {
    JsonParseResult r;
    const std::string src(sourceName.empty() ? "<json>" : sourceName);
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        // Trailing NULs from a padded buffer are harmless; anything after one is not ours.
        if (text.find_first_not_of('\0', nul) != std::string_view::npos) {
            r.error = src + ": " + Where(text, nul) + ": text after a NUL byte";
            return r;
        }
        text = text.substr(0, nul);
    }
    if (const auto deep = FindTooDeep(text, maxDepth); deep != std::string_view::npos) {
        r.error = src + ": " + Where(text, deep) + ": nesting deeper than " + std::to_string(maxDepth);
        return r;
    }
    try {
        r.value = Json::parse(text.begin(), text.end());
        r.ok = true;
    } catch (const nlohmann::json::parse_error& e) {
        r.value = nullptr;
        r.error = src + ": " + Where(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + e.what();
    }
    return r;
}

JsonParseResult JsonParser::ParseFile(const std::string& path, int maxDepth) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        JsonParseResult r;
        r.error = path + ": file not found or not readable";
        return r;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, maxDepth);
}

}  // namespace engine

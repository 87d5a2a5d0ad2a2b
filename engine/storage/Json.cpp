#include "engine/storage/Json.h"

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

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

// Builds the DOM from the parser's events. Objects grow by appending to their member list, with
// a hash of the keys seen so far for duplicates, so a wide object costs linear time. Errors come
// back through parse_error (the parser then stops), never as exceptions.
class DomBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Json root;
    std::size_t errorByte = 0;
    std::string errorText;

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return Put(Json(v)); }
    bool string(string_t& v) { return Put(Json(std::move(v))); }
    bool binary(binary_t& v) { return Put(Json::binary(std::move(v))); }

    bool start_object(std::size_t) {
        Json* o = Put(Json::object());
        stack_.push_back({o, {}});
        return true;
    }
    bool key(string_t& k) {
        Open& top = stack_.back();
        auto& members = Members(*top.value);
        std::size_t at = members.size();
        if (members.size() < kIndexFrom) {
            // Most objects have a handful of members: a look through them beats a hash table.
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == k) {
                    at = i;
                    break;
                }
            }
        } else {
            if (top.index.empty()) {
                for (std::size_t i = 0; i < members.size(); ++i) top.index.emplace(members[i].first, i);
            }
            const auto [it, added] = top.index.try_emplace(k, members.size());
            at = it->second;
        }
        if (at == members.size()) {
            members.emplace_back(std::move(k), nullptr);
            slot_ = &members.back().second;
        } else {
            slot_ = &members[at].second;
            *slot_ = nullptr;  // the last value given wins, as the plain parse does
        }
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        Json* a = Put(Json::array());
        stack_.push_back({a, {}});
        return true;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) {
        errorByte = position;
        errorText = e.what();
        return false;
    }

private:
    // Objects with this many members or more find their keys through Open::index.
    static constexpr std::size_t kIndexFrom = 16;
    struct Open {
        Json* value;
        std::unordered_map<std::string, std::size_t> index;  // wide objects only: key -> member position
    };

    // The member list of an object, as the plain vector under the ordered map (appending to it
    // skips the map's linear search; duplicates are handled by Open::index).
    static std::vector<std::pair<const std::string, Json>>& Members(Json& object) {
        return *object.get_ptr<Json::object_t*>();
    }

    // Places a finished value (or an opened container) where the parse stands; returns where it went.
    Json* Put(Json&& v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Json& top = *stack_.back().value;
        if (top.is_array()) {
            top.get_ptr<Json::array_t*>()->push_back(std::move(v));
            return &top.get_ptr<Json::array_t*>()->back();
        }
        *slot_ = std::move(v);
        return slot_;
    }

    std::vector<Open> stack_;
    Json* slot_ = nullptr;
};

}  // namespace

JsonParseResult JsonParser::Parse(std::string_view text, std::string_view sourceName, int maxDepth) {
    JsonParseResult r;
    const std::string src(sourceName.empty() ? "<json>" : sourceName);
    if (text.size() > kMaxTextBytes) {
        r.error = src + ": " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(kMaxTextBytes) +
                  " a JSON text may have";
        return r;
    }
    // JSON has no place for a raw NUL: inside a string it must be escaped, and anything after
    // one (a padded buffer, a text glued to another) is not ours.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        r.error = src + ": " + Where(text, nul) + ": a NUL byte";
        return r;
    }
    if (const auto deep = FindTooDeep(text, maxDepth); deep != std::string_view::npos) {
        r.error = src + ": " + Where(text, deep) + ": nesting deeper than " + std::to_string(maxDepth);
        return r;
    }
    DomBuilder dom;
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.begin(), text.end(), &dom);
    } catch (const std::exception& e) {
        // Nothing the library raises may end the game; whatever it is, it is a failed parse.
        dom.errorText = e.what();
    }
    if (parsed) {
        r.value = std::move(dom.root);
        r.ok = true;
        return r;
    }
    r.value = nullptr;
    r.error = src + ": " + Where(text, dom.errorByte > 0 ? dom.errorByte - 1 : 0) + ": " +
              ValidUtf8(dom.errorText.empty() ? std::string("not valid JSON") : dom.errorText);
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

std::string DumpJson(const Json& j, int indent) {
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned c = byte(i);
        std::size_t len = 0;
        unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (c < 0x80) {
            len = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;  // no overlong forms
            if (c == 0xED) hi = 0x9F;  // no UTF-16 surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
        }
        bool ok = len > 0 && i + len <= text.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const unsigned b = byte(i + k);
            ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        }
        if (ok) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace engine

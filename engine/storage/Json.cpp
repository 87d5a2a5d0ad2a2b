#include "engine/storage/Json.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Utf8.h"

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


// A direct parser for the common case, a well-formed file: it builds the DOM in one pass over the
// text without the library's token buffer and event calls, and each container with its final
// size (members gather on a shared stack first). It accepts exactly what the library accepts and
// gives the same values (unsigned for a plain integer, signed for a negative one, a double when
// either overflows or for a fraction or exponent; the same duplicate-key rule). Whatever it does
// not handle, or any fault at all, makes it give up: the caller then runs the library's parse,
// which gives the value or the exact error.
class QuickParser {
public:
    QuickParser(std::string_view text, int maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), maxDepth_(std::min(maxDepth, kMaxRecursion)) {}

    // True with `out` set when the whole text is one valid value; false to hand it over.
    bool Run(Json& out) {
        if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) return false;  // a byte order mark
        SkipSpace();
        if (!Value(out)) return false;
        SkipSpace();
        return p_ == end_;
    }

private:
    // Objects with this many members or more look for a repeated key through a hash of the keys.
    static constexpr std::size_t kIndexFrom = 16;
    // The parse recurses once per level: anything deeper goes to the library's parse.
    static constexpr int kMaxRecursion = 512;

    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // After an item or member: true on a ',' (`more`: another follows) or on `close`, stepping
    // over it; false on anything else.
    bool Separator(char close, bool& more) {
        SkipSpace();
        if (p_ == end_ || (*p_ != ',' && *p_ != close)) return false;
        more = *p_++ == ',';
        return true;
    }

    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    bool Value(Json& out) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return Object(out);
            case '[':
                return Array(out);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = Json(std::move(s));
                return true;
            }
            case 't':
                if (!Literal("true")) return false;
                out = true;
                return true;
            case 'f':
                if (!Literal("false")) return false;
                out = false;
                return true;
            case 'n':
                if (!Literal("null")) return false;
                out = nullptr;
                return true;
            default:
                return Number(out);
        }
    }

    bool Array(Json& out) {
        if (++depth_ > maxDepth_) return false;
        ++p_;
        const std::size_t base = values_.size();
        SkipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
        } else {
            for (bool more = true; more;) {
                Json v;
                SkipSpace();
                if (!Value(v)) return false;
                values_.push_back(std::move(v));
                if (!Separator(']', more)) return false;
            }
        }
        Json a(Json::value_t::array);
        auto& items = *a.get_ptr<Json::array_t*>();
        items.reserve(values_.size() - base);
        for (std::size_t i = base; i < values_.size(); ++i) items.push_back(std::move(values_[i]));
        values_.resize(base);
        out = std::move(a);
        --depth_;
        return true;
    }

    bool Object(Json& out) {
        if (++depth_ > maxDepth_) return false;
        ++p_;
        const std::size_t base = values_.size();
        SkipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
        } else {
            for (bool more = true; more;) {
                SkipSpace();
                if (p_ == end_ || *p_ != '"') return false;
                std::string k;
                if (!String(k)) return false;
                SkipSpace();
                if (p_ == end_ || *p_ != ':') return false;
                ++p_;
                SkipSpace();
                Json v;
                if (!Value(v)) return false;
                keys_.push_back(std::move(k));
                values_.push_back(std::move(v));
                if (!Separator('}', more)) return false;
            }
        }
        const std::size_t n = values_.size() - base;
        const std::size_t keyBase = keys_.size() - n;
        Json o(Json::value_t::object);
        // The plain vector under the ordered map: appending to it skips the map's search for the key.
        std::vector<std::pair<const std::string, Json>>& members = *o.get_ptr<Json::object_t*>();
        members.reserve(n);
        std::unordered_map<std::string_view, std::size_t> index;  // wide objects only
        if (n >= kIndexFrom) index.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::string& k = keys_[keyBase + i];
            Json& v = values_[base + i];
            std::size_t at = members.size();
            if (n < kIndexFrom) {
                for (std::size_t m = 0; m < members.size(); ++m) {
                    if (members[m].first == k) {
                        at = m;
                        break;
                    }
                }
            } else if (const auto it = index.find(k); it != index.end()) {
                at = it->second;
            }
            if (at == members.size()) {
                members.emplace_back(std::move(k), std::move(v));
                if (n >= kIndexFrom) index.emplace(members.back().first, at);
            } else {
                members[at].second = std::move(v);  // a key given twice keeps its first place, its last value
            }
        }
        keys_.resize(keyBase);
        values_.resize(base);
        out = std::move(o);
        --depth_;
        return true;
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u"; -1 when they are not.
    int Unit() {
        if (end_ - p_ < 4) return -1;
        int u = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = Hex(p_[i]);
            if (h < 0) return -1;
            u = u * 16 + h;
        }
        p_ += 4;
        return u;
    }

    // A string token at p_ (on its opening quote) into `out`.
    bool String(std::string& out) {
        ++p_;
        const char* run = p_;  // start of the bytes not yet copied into `out`
        for (;;) {
            if (p_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c < 0x20) return false;  // a raw control character (NUL among them)
            if (c < 0x80 && c != '\\') {
                ++p_;
                continue;
            }
            if (c >= 0x80) {
                const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
                const std::size_t len = engine::Utf8SequenceLength(rest, 0);
                if (len == 0) return false;
                p_ += len;
                continue;
            }
            out.append(run, p_);
            ++p_;  // the backslash
            if (p_ == end_) return false;
            const char e = *p_++;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    const int u = Unit();
                    if (u < 0) return false;
                    unsigned cp = static_cast<unsigned>(u);
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate without its high one
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        const int low = Unit();
                        if (low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<unsigned>(low) - 0xDC00);
                    }
                    engine::AppendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
            run = p_;
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Number(Json& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !Digit(*p_)) return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && Digit(*p_)) ++p_;
        }
        bool integer = true;
        if (p_ != end_ && *p_ == '.') {
            integer = false;
            ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ != end_ && Digit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ != end_ && Digit(*p_)) ++p_;
        }
        if (integer) {
            if (negative) {
                Json::number_integer_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            } else {
                Json::number_unsigned_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            }
            // Beyond the integer types: a double, as the library makes it.
        }
        double d = 0.0;
        const auto r = std::from_chars(start, p_, d);
        // Out of range (an overflow is an error, an underflow the library's own rounding): handed over.
        if (r.ec != std::errc() || r.ptr != p_) return false;
        out = d;
        return true;
    }

    const char* p_;
    const char* end_;
    int maxDepth_;
    int depth_ = 0;
    std::vector<Json> values_;      // finished values of the open containers, innermost last
    std::vector<std::string> keys_;  // their keys, for the open objects
};

}  // namespace

JsonParseResult JsonParser::Parse(std::string_view text, std::string_view sourceName, int maxDepth) {
    // A text over the size limit goes straight to the full parse, which refuses it.
    if (text.size() <= kMaxTextBytes) {
        try {
            QuickParser quick(text, maxDepth);
            if (Json value; quick.Run(value)) {
                JsonParseResult r;
                r.value = std::move(value);
                r.ok = true;
                return r;
            }
        } catch (const std::exception&) {
            // Out of memory or the like: the full parse below decides.
        }
    }
    return ParseReference(text, sourceName, maxDepth);
}

JsonParseResult JsonParser::ParseReference(std::string_view text, std::string_view sourceName, int maxDepth) {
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

namespace {
// Below this depth the DOM's own teardown, which needs no stack, takes the rest.
constexpr int kMaxFreeDepth = 256;

void FreeChildren(Json& j, int depth) {
    if (auto* items = j.get_ptr<Json::array_t*>()) {
        if (depth < kMaxFreeDepth) {
            for (Json& v : *items) {
                if (v.is_structured()) FreeChildren(v, depth + 1);
            }
        }
        items->clear();
    } else if (auto* members = j.get_ptr<Json::object_t*>()) {
        if (depth < kMaxFreeDepth) {
            for (auto& member : *members) {
                if (member.second.is_structured()) FreeChildren(member.second, depth + 1);
            }
        }
        members->clear();
    }
}
}  // namespace

void FreeJson(Json& j) {
    FreeChildren(j, 0);
    j = nullptr;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t len = Utf8SequenceLength(text, i)) {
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

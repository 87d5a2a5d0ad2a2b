#include "engine/storage/Resources.h"

#include <sys/stat.h>

#include <unordered_map>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/Json.h"

namespace engine {

namespace {
struct ParsedFile {
    std::string full;      // the file it came from
    std::string source;    // the name its errors give
    struct timespec mtime;
    off_t size;
    std::shared_ptr<const JsonParseResult> parsed;
};
struct ResState {
    std::string root = "assets";
    std::unordered_map<std::string, std::string> texts;
    std::unordered_map<std::string, ParsedFile> parsed;
    bool keepParsed = false;
    int scopes = 0;  // open ParseScopes
};
ResState& S() {
    static ResState s;
    return s;
}
// An absolute path or a ".." part: a way out of the root (checked on the text, as a path of
// the packed folder uses '/' only).
bool Escapes(const std::string& path) {
    if (!path.empty() && path.front() == '/') return true;
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos) to = path.size();
        if (to - from == 2 && path[from] == '.' && path[from + 1] == '.') return true;
        from = to + 1;
    }
    return false;
}
}  // namespace

void Resources::SetRoot(const std::string& root) {
    // Parsed files are checked against the disk on every use, so the same root keeps them.
    if (S().root != root) S().parsed.clear();
    S().root = root;
    S().texts.clear();
}

const std::string& Resources::Root() { return S().root; }

std::optional<std::string> Resources::Resolve(const std::string& path) {
    // Resource paths are names inside the packed folder, never a way out of it.
    if (path.empty() || Escapes(path)) return std::nullopt;
    const std::string& root = S().root;
    std::string candidate;
    candidate.reserve(root.size() + path.size() + 6);
    candidate = root;
    if (!candidate.empty() && candidate.back() != '/') candidate += '/';
    candidate += path;
    const std::size_t baseSize = candidate.size();
    for (const char* ext : {"", ".json", ".txt"}) {
        candidate.resize(baseSize);
        candidate += ext;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    ResState& s = S();
    if (const auto it = s.texts.find(path); it != s.texts.end()) return it->second;
    const auto full = Resolve(path);
    if (!full) return std::nullopt;
    auto text = AtomicFile::Read(*full);
    if (!text) return std::nullopt;
    return s.texts.emplace(path, std::move(*text)).first->second;
}

std::shared_ptr<const JsonParseResult> Resources::LoadJson(const std::string& path, const std::string& sourceName) {
    const auto full = Resolve(path);
    if (!full) return nullptr;
    ResState& s = S();
    struct stat st {};
    // Only a kept document is checked against the file's size and time.
    const bool known = (s.keepParsed || s.scopes > 0) && ::stat(full->c_str(), &st) == 0;
    if (const auto it = s.parsed.find(path); known && it != s.parsed.end()) {
        const ParsedFile& p = it->second;
        if (p.full == *full && p.source == sourceName && p.size == st.st_size && p.mtime.tv_sec == st.st_mtim.tv_sec &&
            p.mtime.tv_nsec == st.st_mtim.tv_nsec) {
            return p.parsed;
        }
    }
    auto text = AtomicFile::Read(*full);
    if (!text) return nullptr;
    // The document is freed by its own walk, quicker than the DOM's generic teardown.
    std::shared_ptr<const JsonParseResult> parsed(new JsonParseResult(JsonParser::Parse(*text, sourceName)),
                                                  [](const JsonParseResult* r) {
                                                      FreeJson(const_cast<JsonParseResult*>(r)->value);
                                                      delete r;
                                                  });
    if (known) s.parsed[path] = ParsedFile{*full, sourceName, st.st_mtim, st.st_size, parsed};
    return parsed;
}

void Resources::SetKeepParsed(bool keep) {
    S().keepParsed = keep;
    if (!keep) S().parsed.clear();
}

Resources::ParseScope::ParseScope() { ++S().scopes; }

Resources::ParseScope::~ParseScope() {
    ResState& s = S();
    if (--s.scopes == 0 && !s.keepParsed) s.parsed.clear();
}

void Resources::ClearCache() {
    S().texts.clear();
    S().parsed.clear();
}

}  // namespace engine

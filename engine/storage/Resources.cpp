#include "engine/storage/Resources.h"

#include <filesystem>
#include <unordered_map>

#include "engine/storage/AtomicFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
struct ResState {
    std::string root = "assets";
    std::unordered_map<std::string, std::string> texts;
};
ResState& S() {
    static ResState s;
    return s;
}
bool Escapes(const std::string& path) {
    const fs::path p(path);
    if (p.is_absolute()) return true;
    for (const auto& part : p) {
        if (part == "..") return true;
    }
    return false;
}
}  // namespace

void Resources::SetRoot(const std::string& root) {
    S().root = root;
    S().texts.clear();
}

const std::string& Resources::Root() { return S().root; }

std::optional<std::string> Resources::Resolve(const std::string& path) {
    // Resource paths are names inside the packed folder, never a way out of it.
    if (path.empty() || Escapes(path)) return std::nullopt;
    const fs::path base = fs::path(S().root) / path;
    for (const char* ext : {"", ".json", ".txt"}) {
        fs::path candidate = base;
        candidate += ext;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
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

std::optional<std::string> Resources::ReadText(const std::string& path) {
    ResState& s = S();
    if (const auto it = s.texts.find(path); it != s.texts.end()) return it->second;
    const auto full = Resolve(path);
    if (!full) return std::nullopt;
    return AtomicFile::Read(*full);
}

void Resources::ClearCache() { S().texts.clear(); }

}  // namespace engine

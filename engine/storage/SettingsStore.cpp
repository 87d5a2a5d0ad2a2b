#include "engine/storage/SettingsStore.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

namespace {
struct StoreState {
    bool loaded = false;
    Json data = Json::object();
};
StoreState& S() {
    static StoreState s;
    return s;
}
}  // namespace

std::string SettingsStore::FilePath() {
    return (std::filesystem::path(Application::persistentDataPath()) / "settings.json").string();
}

Json& SettingsStore::Data() {
    StoreState& s = S();
    if (s.loaded) return s.data;
    s.loaded = true;
    s.data = Json::object();
    const std::string path = FilePath();
    const auto text = AtomicFile::Read(path);
    if (!text) return s.data;  // first start: nothing stored yet
    JsonParseResult r = JsonParser::Parse(*text, path);
    if (r.ok && r.value.is_object()) {
        s.data = std::move(r.value);
        return s.data;
    }
    const std::string aside = AtomicFile::SetAside(path);
    Debug::LogError("[SettingsStore] " + (r.ok ? path + ": not a JSON object" : r.error) +
                    "; kept the file as " + (aside.empty() ? std::string("(could not move it)") : aside) +
                    " and started with empty settings");
    return s.data;
}

void SettingsStore::Changed() { Save(); }

int SettingsStore::GetInt(const std::string& key, int defaultValue) {
    const Json& d = Data();
    const auto it = d.find(key);
    if (it == d.end() || !it->is_number_integer()) return defaultValue;
    return it->get<int>();
}

void SettingsStore::SetInt(const std::string& key, int value) {
    Data()[key] = value;
    Changed();
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) {
    const Json& d = Data();
    const auto it = d.find(key);
    if (it == d.end() || !it->is_number_float()) return defaultValue;
    return it->get<float>();
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    Data()[key] = static_cast<double>(value);
    Changed();
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) {
    const Json& d = Data();
    const auto it = d.find(key);
    if (it == d.end() || !it->is_string()) return defaultValue;
    return it->get<std::string>();
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Data()[key] = value;
    Changed();
}

bool SettingsStore::HasKey(const std::string& key) { return Data().contains(key); }

void SettingsStore::DeleteKey(const std::string& key) {
    if (Data().erase(key) > 0) Changed();
}

void SettingsStore::DeleteAll() {
    Data() = Json::object();
    Changed();
}

bool SettingsStore::Save() {
    std::string error;
    if (!AtomicFile::Write(FilePath(), Data().dump(2), &error)) {
        Debug::LogError("[SettingsStore] " + error);
        return false;
    }
    return true;
}

void SettingsStore::Reload() {
    S().loaded = false;
    S().data = Json::object();
}

}  // namespace engine

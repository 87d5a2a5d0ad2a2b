/*
 * Keeps the settings as one JSON object in memory and mirrors it to a file. Every access goes
 * through Data, which reads the file on first use; the setters and deletes then change the object
 * and call Save, which writes it whole. The state is shared by the whole process and is not
 * locked. A file that exists but cannot be read sets `blocked`, which makes Save refuse until
 * Reload clears it.
 */
#include "engine/storage/SettingsStore.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

namespace {
struct StoreState {
    bool loaded = false;
    Json data = Json::object();
    // Set when the file exists and could not be read: writing would destroy what it holds.
    std::string blocked;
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
    // Set before the read, so a failed read is not tried and logged again on each access; only
    // Reload brings another attempt.
    s.loaded = true;
    s.data = Json::object();
    s.blocked.clear();
    const std::string path = FilePath();
    AtomicFile::RemoveStaleTemps(Application::persistentDataPath());
    const AtomicFile::ReadResult file = AtomicFile::TryRead(path);
    // `blocked` stays empty here, so the first change is free to create the file.
    if (file.missing()) return s.data;  // first start: nothing stored yet
    if (!file.ok()) {
        s.blocked = file.error;
        Debug::LogError("[SettingsStore] " + file.error +
                        "; playing on with empty settings and not writing over that file");
        return s.data;
    }
    JsonParseResult r = JsonParser::Parse(file.text, path);
    if (r.ok && r.value.is_object()) {
        s.data = std::move(r.value);
        return s.data;
    }
    // Moved away before returning, since the next change writes a new file to the same path.
    const std::string aside = AtomicFile::SetAside(path);
    Debug::LogError("[SettingsStore] " + (r.ok ? path + ": not a JSON object" : r.error) +
                    "; kept the file as " + (aside.empty() ? std::string("(could not move it)") : aside) +
                    " and started with empty settings");
    return s.data;
}

bool SettingsStore::Changed() { return Save(); }

int SettingsStore::GetInt(const std::string& key, int defaultValue) {
    const Json& d = Data();
    const auto it = d.find(key);
    if (it == d.end() || !it->is_number_integer()) return defaultValue;
    // Unsigned values are compared as unsigned, because one above the int64 range would turn
    // negative if read as signed. For example, 3000000000 is more than 2147483647, so the default
    // is returned.
    const bool fits = it->is_number_unsigned()
                          ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          : it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                it->get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) {
        Debug::LogError("[SettingsStore] \"" + ValidUtf8(key) + "\" holds " + DumpJson(*it) +
                        ", outside the 32-bit range; using " + std::to_string(defaultValue));
        return defaultValue;
    }
    return static_cast<int>(it->get<std::int64_t>());
}

bool SettingsStore::SetInt(const std::string& key, int value) {
    Data()[key] = value;
    return Changed();
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) {
    const Json& d = Data();
    const auto it = d.find(key);
    if (it == d.end() || !it->is_number_float()) return defaultValue;
    const double v = it->get<double>();
    // Checked before narrowing: converting a double beyond float's range, such as 1e39, is
    // undefined behaviour.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return defaultValue;
    return static_cast<float>(v);
}

bool SettingsStore::SetFloat(const std::string& key, float value) {
    // Every float fits a double exactly, so widening loses nothing.
    Data()[key] = static_cast<double>(value);
    return Changed();
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) {
    const Json& d = Data();
    const auto it = d.find(key);
    if (it == d.end() || !it->is_string()) return defaultValue;
    return it->get<std::string>();
}

bool SettingsStore::SetString(const std::string& key, const std::string& value) {
    Data()[key] = value;
    return Changed();
}

bool SettingsStore::HasKey(const std::string& key) { return Data().contains(key); }

bool SettingsStore::DeleteKey(const std::string& key) {
    // Deleting a missing key counts as success and does not touch the file.
    if (Data().erase(key) > 0) return Changed();
    return true;
}

bool SettingsStore::DeleteAll() {
    // Data() loads the file before the object is replaced. Without that, the load inside Save
    // would bring the old keys back.
    Data() = Json::object();
    return Changed();
}

bool SettingsStore::Save() {
    // Must come before the test of `blocked`, which is filled in by the load.
    const Json& data = Data();
    if (!S().blocked.empty()) {
        Debug::LogError("[SettingsStore] not saved: " + S().blocked);
        AtomicFile::ReportRefusedWrite("settings not saved: " + S().blocked);
        return false;
    }
    std::string error;
    if (!AtomicFile::Write(FilePath(), DumpJson(data, 2), &error)) {
        Debug::LogError("[SettingsStore] " + error);
        return false;
    }
    return true;
}

void SettingsStore::Reload() {
    // Drops changes that could not be written as well, and lifts the block so that the next read
    // decides afresh.
    S().loaded = false;
    S().data = Json::object();
    S().blocked.clear();
}

std::string SettingsStore::WriteBlockedReason() {
    // Loads first, as before the first read `blocked` is empty whatever state the file is in.
    Data();
    return S().blocked;
}

}  // namespace engine

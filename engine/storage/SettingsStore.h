#pragma once
#include <string>

#include "engine/storage/Json.h"

namespace engine {

/// The game's key-value preferences: integers by key, floats and texts too. Kept as one JSON
/// object in "settings.json" in the persistent data folder and written (crash-safe) on every
/// change, so progress survives a kill at any moment.
class SettingsStore {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// Writes the store now (it is already written on every change; kept for callers that ask).
    static bool Save();

    /// Forgets what is in memory; the next call reads the file again (a restart, for tests and
    /// after the data folder changes).
    static void Reload();
    /// The file in use.
    static std::string FilePath();

private:
    static Json& Data();
    static void Changed();
};

}  // namespace engine

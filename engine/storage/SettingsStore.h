#pragma once
#include <string>

#include "engine/storage/Json.h"

namespace engine {

/// The game's key-value preferences: integers by key, floats and texts too. Kept as one JSON
/// object in "settings.json" in the persistent data folder and written (crash-safe) on every
/// change, so progress survives a kill at any moment.
///
/// A file that is there but cannot be read (no permission, a folder in its place) is not a
/// first start: the game plays on with empty settings in memory, says so in the log, and never
/// writes over that file in this run (every write then fails). A file that reads but is not a
/// JSON object is kept aside and the store starts empty.
class SettingsStore {
public:
    /// The stored integer; `defaultValue` when the key is missing, not an integer, or a number
    /// outside the 32-bit range (logged: it is never wrapped).
    static int GetInt(const std::string& key, int defaultValue = 0);
    /// The setters and deletes change the store and write it; false when the write failed (the
    /// change then stays in memory only, and the error is logged).
    static bool SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();
    /// Writes the store now (it is already written on every change; kept for callers that ask).
    static bool Save();

    /// Forgets what is in memory; the next call reads the file again (a restart, for tests and
    /// after the data folder changes).
    static void Reload();
    /// The file in use.
    static std::string FilePath();
    /// Why the store cannot be written in this run (its file could not be read), or empty.
    static std::string WriteBlockedReason();

private:
    static Json& Data();
    static bool Changed();
};

}  // namespace engine

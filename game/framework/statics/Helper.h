#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/storage/Json.h"
#include "game/framework/statics/IParser.h"

namespace Moravel::Statics {

/// Loads every static table at start-up and hands each table file to the game's parser.
/// The version list names the tables and their current versions. Release builds read it and
/// the tables from the packed resources ("text/statics/versions", "text/statics/<table>_<v>");
/// development builds ask the static-data server (URL + "/versions.json") first and download
/// the tables the device does not have yet (URL + "/<table>/data.json"), caching them as
/// persistent data folder + "/Static/<table>_<v>.txt". For each table the exact version's cache
/// file wins over the packed text, which wins over a download.
///
/// Table names become file names: only [A-Za-z0-9_-]{1,64} is accepted; any other member of a
/// version list is logged and skipped. A download is cached only when it arrived whole with a
/// 2xx status and is a JSON array (a table file); the cache file is written atomically.
class Helper {
public:
    /// Called once when loading ends.
    using LoadingListener = std::function<void(bool isSuccess)>;

    static constexpr const char* POST_FIX = ".json";
    static constexpr const char* VERSION = "versions";
    static constexpr const char* DATA = "data";
    static constexpr const char* SEP = "/";
    /// How long (seconds of game time) a development build waits for the server's version list.
    static constexpr float kVersionListTimeout = 15.0f;
    /// Largest table file accepted from the server.
    static constexpr std::size_t kMaxDownloadBytes = 4u * 1024u * 1024u;
    /// Largest version list accepted from the server (an object of a few table names; the
    /// ordered JSON object's member search grows with its size, so keep it small).
    static constexpr std::size_t kMaxVersionListBytes = 64u * 1024u;

    /// Creates the singleton with `parser`.
    static void Init(std::unique_ptr<IParser> parser);
    /// Loads every table and calls `callback` (may be empty) once with the success flag.
    /// Release builds finish inside the call; development builds start a routine through
    /// App::Coroutine and return at once.
    static void Load(LoadingListener callback);
    static Helper* singleton();
    /// The active version list as JSON text, or "" when none was read.
    static std::string staticVersions();
    /// Forgets the singleton and the version list (tests; a fresh start).
    static void Reset();

    /// Finds a table file: the device cache of that exact version first, then the packed text.
    bool LoadData(const std::string& fileName, int version, std::string& loadedString) const;
    /// Writes a table file into the device cache, whole or not at all. False when the name is
    /// refused or the write failed (logged).
    bool SaveToLocal(const std::string& fileName, int version, const std::string& loadedString) const;

    /// Whether a table name may become part of a file name.
    static bool IsValidTableName(std::string_view name);
    /// A version list value as a version: a whole number in 32-bit range; anything else is 0.
    static int VersionOf(const engine::Json& value, bool* whole = nullptr);
    /// A member of a version list that may be loaded.
    struct ListedTable {
        std::string name;
        int version = 0;
    };
    /// A version list as read from its text.
    struct VersionList {
        engine::Json object;               ///< the whole list, as it becomes `staticVersionSet`
        std::vector<ListedTable> tables;   ///< the members that may be loaded, in list order
    };
    /// Reads the text of a version list: it must be a JSON object, or the result is none and
    /// `error` (when given) says why. Members whose names are not safe file names are logged and
    /// left out of `tables`; a version that is not a whole number is version 0 (logged). No file
    /// is read and no state changes.
    static std::optional<VersionList> ParseVersionList(std::string_view text, std::string_view source,
                                                       std::string* error = nullptr);
    /// The cache file of a table version.
    std::string CachePath(const std::string& fileName, int version) const;

private:
    explicit Helper(std::unique_ptr<IParser> parser) : _parser(std::move(parser)) {}
    bool LoadFromResources();
    engine::Routine Co_LoadFromServer(LoadingListener callback);
    void ParseListed(const std::vector<ListedTable>& tables);
    static std::string URL();
    std::string STATIC_PATH() const;
    void Parse(const std::string& table, const std::string& text);

    std::unique_ptr<IParser> _parser;

    static std::unique_ptr<Helper> _singleton;
    static std::optional<engine::Json> staticVersionSet;
};

}  // namespace Moravel::Statics

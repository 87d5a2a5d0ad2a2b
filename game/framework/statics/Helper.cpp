/*
 * Brings the static tables' texts from cache, packed resources or server to the parser given to
 * Init. Load picks the path: a development build starts a routine that asks the server for the
 * version list, other builds read the packed list at once. Both look for each listed table with
 * LoadData, and only the routine downloads what is not found. Init has to come before Load, and
 * the version list last accepted is shared through staticVersionSet.
 */
#include "game/framework/statics/Helper.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Resources.h"
#include "game/framework/buildtools/BuildSetting.h"
#include "game/framework/core/App.h"

namespace Moravel::Statics {

namespace fs = std::filesystem;
using engine::Debug;

std::unique_ptr<Helper> Helper::_singleton;
std::optional<engine::Json> Helper::staticVersionSet;

// Replaces and destroys an earlier Helper. A download routine runs as a member of the object it
// was started on, so it has to be finished before Init or Reset is called.
void Helper::Init(std::unique_ptr<IParser> parser) { _singleton.reset(new Helper(std::move(parser))); }

Helper* Helper::singleton() { return _singleton.get(); }

void Helper::Reset() {
    _singleton.reset();
    staticVersionSet.reset();
}

std::string Helper::staticVersions() {
    if (!staticVersionSet) return {};
    // Indent -1 gives compact text on one line. The replace handler substitutes invalid UTF-8,
    // where the default handler would throw.
    return staticVersionSet->dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

// The name becomes part of a file path, a resource path and a URL, so dots and slashes are
// refused: "Item_2" passes, "../Item" fails at its first character.
bool Helper::IsValidTableName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Zero is both a real version and the fallback, and `whole` tells them apart: 0 and 3.0 set it,
// while 2.5, the string "3" and numbers outside int give 0 and leave it false.
int Helper::VersionOf(const engine::Json& value, bool* whole) {
    if (whole) *whole = false;
    double v = 0;
    if (value.is_number_integer()) {
        // is_number_integer() is true for unsigned values too, so they are split off first;
        // reading a very large one as int64_t could turn it negative.
        if (value.is_number_unsigned()) {
            const auto u = value.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return 0;
            if (whole) *whole = true;
            return static_cast<int>(u);
        }
        const auto i = value.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return 0;
        if (whole) *whole = true;
        return static_cast<int>(i);
    }
    if (!value.is_number_float()) return 0;
    v = value.get<double>();
    // The range is tested before the cast because converting a double that does not fit into int
    // is undefined behaviour.
    if (!std::isfinite(v) || v != std::floor(v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max()) {
        return 0;
    }
    if (whole) *whole = true;
    return static_cast<int>(v);
}

std::string Helper::URL() {
    return BuildTools::BuildSetting::FIREBASE_URL() + SEP + BuildTools::BuildSetting::CODE();
}

std::string Helper::STATIC_PATH() const { return engine::Application::persistentDataPath() + "/Static/"; }

// Table "Item" at version 3 becomes "Item_3.txt" in the Static folder. With the version in the
// name, a raised version does not match the older file, and the table is looked for elsewhere.
std::string Helper::CachePath(const std::string& fileName, int version) const {
    return STATIC_PATH() + fileName + "_" + std::to_string(version) + ".txt";
}

void Helper::Parse(const std::string& table, const std::string& text) {
    if (_parser) _parser->ParseStatic(table, text);
}

void Helper::Load(LoadingListener callback) {
    if (!_singleton) {
        Debug::LogError("[Moravel.Statics.Helper.Load] Helper.Init 이 먼저 호출되어야 합니다.");
        if (callback) callback(false);
        return;
    }
    // In a development build the callback comes from the routine, possibly frames after Load has
    // returned. Otherwise it is called before Load returns.
    if (BuildTools::BuildSetting::IS_DEV()) {
        Core::App::Coroutine(_singleton->Co_LoadFromServer(std::move(callback)));
        return;
    }
    const bool ok = _singleton->LoadFromResources();
    if (callback) callback(ok);
}

// Looks in the cache folder first, then in the packed resources. loadedString is changed only on
// success. False means different things to the callers: ParseListed skips the table, while
// Co_LoadFromServer downloads it and may write the cache file anew.
bool Helper::LoadData(const std::string& fileName, int version, std::string& loadedString) const {
    if (!IsValidTableName(fileName)) return false;
    const std::string path = CachePath(fileName, version);
    std::error_code ec;
    if (fs::exists(path, ec)) {
        // Something that is not a plain file counts as unreadable.
        auto text = fs::is_regular_file(path, ec) ? engine::AtomicFile::Read(path) : std::nullopt;
        if (!text) {
            Debug::LogWarning("[Moravel.Statics.Helper.LoadData] 캐시 파일을 읽을 수 없습니다: " + path);
            return false;  // an unreadable cache file does not fall back to the packed text
        }
        loadedString = std::move(*text);
        return true;
    }
    auto packed = engine::Resources::LoadText("text/statics/" + fileName + "_" + std::to_string(version));
    if (!packed) return false;
    loadedString = std::move(*packed);
    return true;
}

bool Helper::SaveToLocal(const std::string& fileName, int version, const std::string& loadedString) const {
    if (!IsValidTableName(fileName)) {
        Debug::LogError("[Moravel.Statics.Helper.SaveToLocal] 허용되지 않는 테이블 이름입니다.");
        return false;
    }
    std::error_code ec;
    // The error code is not examined here; the result of the write below decides whether saving
    // worked.
    fs::create_directories(STATIC_PATH(), ec);
    const std::string path = CachePath(fileName, version);
    std::string error;
    if (!engine::AtomicFile::Write(path, loadedString, &error)) {
        Debug::LogError("[Moravel.Statics.Helper.SaveToLocal] 캐시 파일을 쓸 수 없습니다: " + path + " (" + error + ")");
        return false;
    }
    return true;
}

namespace {

// A member of a version list that may be loaded: its name is a safe file name. Versions that
// are not whole numbers select version 0 (logged).
bool Listed(const std::string& name, const engine::Json& value, int& version) {
    if (!Helper::IsValidTableName(name)) {
        // The cut at 64 bytes may split a multi-byte character; replacing everything outside
        // printable ASCII keeps such a fragment out of the log.
        std::string shown = name.substr(0, 64);
        for (char& c : shown) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
        }
        Debug::LogError("[Moravel.Statics.Helper] 버전 목록의 테이블 이름 \"" + shown +
                        "\" 은(는) 허용되지 않습니다 ([A-Za-z0-9_-], 1~64자). 건너뜁니다.");
        return false;
    }
    bool whole = false;
    version = Helper::VersionOf(value, &whole);
    if (!whole) {
        Debug::Log("[Moravel.Statics.Helper] " + name + " 테이블의 버전이 정수가 아닙니다. 버전 0 으로 읽습니다.");
    }
    return true;
}

}  // namespace

std::optional<Helper::VersionList> Helper::ParseVersionList(std::string_view text, std::string_view source,
                                                          std::string* error) {
    auto parsed = engine::JsonParser::Parse(text, source);
    if (!parsed.ok || !parsed.value.is_object()) {
        if (error) *error = parsed.ok ? std::string(source) + ": a JSON object expected" : parsed.error;
        return std::nullopt;
    }
    VersionList list;
    list.object = std::move(parsed.value);
    for (const auto& [name, value] : list.object.items()) {
        int version = 0;
        // Refused names are missing from tables but stay in object, so staticVersions() shows the
        // list as it was received.
        if (Listed(name, value, version)) list.tables.push_back({name, version});
    }
    return list;
}

void Helper::ParseListed(const std::vector<ListedTable>& tables) {
    for (const auto& table : tables) {
        std::string text;
        // A table without a text is passed over without failing the load: LoadFromResources
        // returns true once the version list itself was readable.
        if (LoadData(table.name, table.version, text)) Parse(table.name, text);
    }
}

bool Helper::LoadFromResources() {
    const auto text = engine::Resources::LoadText("text/statics/versions");
    if (!text) {
        Debug::LogError("[Moravel.Statics.Helper.LoadFromResources] text/statics/versions 가 없습니다.");
        return false;
    }
    std::string error;
    auto list = ParseVersionList(*text, "text/statics/versions", &error);
    if (!list) {
        Debug::LogError("[Moravel.Statics.Helper.LoadFromResources] 버전 목록이 JSON 객체가 아닙니다: " + error);
        return false;
    }
    // Set before the tables are parsed, so a parser that asks for staticVersions() already sees
    // the new list. The move does not touch list->tables, which holds its own copies of the names.
    staticVersionSet = std::move(list->object);
    ParseListed(list->tables);
    return true;
}

namespace {

// Whether a finished download may be trusted as a cache file on every later start.
bool Cacheable(const engine::WebRequest& request, const std::string& what) {
    if (request.result() != engine::WebRequestResult::Success) {
        Debug::LogError("[Moravel.Statics.Helper.Co_LoadFromServer] " + what + " 을(를) 받지 못했습니다: " +
                        engine::WebRequestResultName(request.result()) + " " + request.error());
        return false;
    }
    // Parsed only as a check; the result is thrown away and the caller stores the original text.
    const auto parsed = engine::JsonParser::Parse(request.text(), what);
    if (!parsed.ok || !parsed.value.is_array()) {
        Debug::LogError("[Moravel.Statics.Helper.Co_LoadFromServer] " + what + " 이(가) 테이블(JSON 배열)이 아닙니다: " +
                        (parsed.ok ? std::string("array expected") : parsed.error));
        return false;
    }
    return true;
}

}  // namespace

engine::Routine Helper::Co_LoadFromServer(LoadingListener callback) {
    const std::string url = URL();
    auto request = engine::WebRequest::Get(url + SEP + VERSION + POST_FIX);
    request->SetMaxResponseBytes(kMaxVersionListBytes);
    request->Send();
    float timeout = kVersionListTimeout;
    // The limit counts down by frame time while the routine gives control back each frame, so the
    // game keeps running during the wait.
    while (!request->isDone() && timeout > 0) {
        timeout -= engine::Time::deltaTime;
        co_await engine::WaitForNextFrame();
    }
    if (!request->isDone()) {
        Debug::LogError("[Moravel.Statics.Helper.Co_LoadFromServer] 버전 목록 요청이 " +
                        std::to_string(static_cast<int>(kVersionListTimeout)) + "초 안에 끝나지 않았습니다.");
        request->Abort();
    }
    std::optional<VersionList> versions;
    if (request->result() == engine::WebRequestResult::Success) {
        versions = ParseVersionList(request->text(), url + "/versions.json");
    }
    // A failed request and an answer that is no JSON object both end here, and the packed list is
    // used instead. The callback then gets that load's result.
    if (!versions) {
        const bool ok = LoadFromResources();
        if (callback) callback(ok);
        co_return;
    }
    staticVersionSet = std::move(versions->object);
    const std::string versionsPath = engine::Application::persistentDataPath() + "/versions.txt";
    Debug::Log("path " + versionsPath);
    std::string error;
    // A failure is only logged, because the tables below are loaded from the list in memory and
    // not from this file.
    if (!engine::AtomicFile::Write(versionsPath, request->text(), &error)) {
        Debug::LogError("[Moravel.Statics.Helper.Co_LoadFromServer] versions.txt 를 쓸 수 없습니다: " + error);
    }

    // The routine's own list: the loop waits across frames and must not see changes.
    for (const auto& [name, version] : versions->tables) {
        std::string text;
        // A table that is cached or packed at the listed version needs no request. The others are
        // downloaded one after another, so parsing keeps the order of the list.
        if (LoadData(name, version, text)) {
            Parse(name, text);
            continue;
        }
        const std::string what = url + SEP + name + SEP + DATA + POST_FIX;
        auto table = engine::WebRequest::Get(what);
        table->SetMaxResponseBytes(kMaxDownloadBytes);
        table->Send();
        while (!table->isDone()) co_await engine::WaitForNextFrame();
        Parse(name, table->text());
        // Saved under the listed version, the text is found by LoadData at the next load and no
        // request is made. One that is refused here leaves no file, so the table is requested
        // again next time.
        if (Cacheable(*table, what)) SaveToLocal(name, version, table->text());
    }
    // True means that the server's version list was worked through, not that each table arrived;
    // single failures appear only in the log.
    if (callback) callback(true);
}

}  // namespace Moravel::Statics

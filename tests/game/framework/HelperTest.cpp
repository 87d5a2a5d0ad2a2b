/*
 * Exercises how Helper picks and loads versioned static tables. With StartupTestWorld(false) the
 * load finishes inside the call and uses packed texts or an exact cache file; with true it asks a
 * server over several frames and can fall back to the packed tables. The load tests first prepare
 * packed files, cache files or server replies, then call StartLoad, and finally compare the
 * recorded parser calls, the listener count and the result. Name checks, version list parsing and
 * cache writing are also tested directly, without going through a load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/AtomicFile.h"
#include "game/framework/statics/Helper.h"
#include "tests/game/framework/StartupTestWorld.h"

using frameworktest::ReadFile;
using frameworktest::StartupTestWorld;
using frameworktest::WriteFile;
using Moravel::Statics::Helper;
using testsupport::ServerReply;

namespace {

// The two Locale texts differ only in their CUP v3 and CUP v4 labels, so the text that reaches the
// parser reveals which source supplied it.
const std::string kLocale3 = R"([{"key": ""}, {"key": "TITLE_BTN_CUP", "en": "CUP v3"}])";
const std::string kLocale4 = R"([{"key": ""}, {"key": "TITLE_BTN_CUP", "en": "CUP v4"}])";
const std::string kSkin5 = R"([{"id": 0}, {"id": 1, "model": "CupClassic"}])";

}  // namespace

TEST(HelperRelease, PackedTablesParseInListOrderWithinLoad) {
    StartupTestWorld w(false);
    w.Pack("versions.json", R"({"Locale": 3, "Skin": 5, "Unknown": 1})");
    w.Pack("Locale_3.json", kLocale3);
    w.Pack("Skin_5.json", kSkin5);
    w.StartLoad();
    // A release build finishes inside Load: no frame has run.
    ASSERT_EQ(w.listenerCalls, 1);
    EXPECT_EQ(w.result, true);
    // Tables arrive in the order of the version list. A listed table without any text is dropped
    // and does not fail the load. This is an ASSERT because the next lines index into calls.
    ASSERT_EQ(w.parsed->Keys(), (std::vector<std::string>{"Locale", "Skin"}));  // Unknown_1 is nowhere
    EXPECT_EQ(w.parsed->calls[0].second, kLocale3);
    EXPECT_EQ(w.parsed->calls[1].second, kSkin5);
    // The version text is written out again from the parsed list, so the spaces are gone, while
    // Unknown stays even though its table was not loaded.
    EXPECT_EQ(Helper::staticVersions(), R"({"Locale":3,"Skin":5,"Unknown":1})");
    EXPECT_EQ(w.server->requestCount(), 0u);
}

TEST(HelperRelease, TheExactVersionsCacheFileWinsOverThePackedText) {
    StartupTestWorld w(false);
    w.Pack("versions.json", R"({"Locale": 3})");
    w.Pack("Locale_3.json", kLocale3);
    // WriteFile does not create folders, so Static has to exist before the cache files are placed
    // in it.
    std::filesystem::create_directories(w.data.path + "/Static");
    WriteFile(w.CacheFile("Locale", 3), kLocale4);
    WriteFile(w.CacheFile("Locale", 2), "stale");  // other versions are never read
    w.StartLoad();
    ASSERT_EQ(w.parsed->calls.size(), 1u);
    // The list asks for version 3 and a packed Locale_3 exists, yet the text stored in the version
    // 3 cache file is the one parsed. It carries the v4 label so that the two sources can be told
    // apart.
    EXPECT_EQ(w.parsed->calls[0].second, kLocale4);
}

TEST(HelperRelease, BadPackedVersionListsFailTheLoad) {
    // The null entry means no list is packed at all. The others are an array, broken JSON and a
    // bare string, so valid JSON that is not an object fails as well.
    const char* lists[] = {nullptr, "[1, 2]", "{broken", "\"text\""};
    for (const char* list : lists) {
        SCOPED_TRACE(list ? list : "(missing)");
        StartupTestWorld w(false);
        if (list) w.Pack("versions.json", list);
        w.Pack("Locale_3.json", kLocale3);
        w.StartLoad();
        // A failed load still reports to the listener, exactly once, so whoever waits for the
        // result is not left hanging.
        ASSERT_EQ(w.listenerCalls, 1);
        EXPECT_EQ(w.result, false);
        EXPECT_TRUE(w.parsed->calls.empty());
        EXPECT_EQ(Helper::staticVersions(), "");
    }
}

TEST(HelperRelease, VersionValuesAndHostileTableNames) {
    StartupTestWorld w(false);
    // Names that would leave the cache folder (or are too long) are skipped; a version that is
    // not a whole number reads as version 0.
    const std::string longName(300, 'a');
    w.Pack("versions.json", R"({"../x": 1, "/etc/passwd": 1, "a/b": 1, "nul\u0000x": 1, ")" + longName +
                                R"(": 1, "Locale": "3", "Skin": 5.5, "RemoteConfig": 1e12, "ok-Name_2": 2})");
    // The text "3", the fraction 5.5 and the too large 1e12 all select version 0, hence the _0
    // files. The name ok-Name_2 at version 2 gives ok-Name_2_2.json, so a name may itself end in
    // something like a version.
    w.Pack("Locale_0.json", kLocale3);
    w.Pack("Skin_0.json", kSkin5);
    w.Pack("RemoteConfig_0.json", "[]");
    w.Pack("ok-Name_2_2.json", "[]");
    w.StartLoad();
    EXPECT_EQ(w.result, true);
    EXPECT_EQ(w.parsed->Keys(), (std::vector<std::string>{"Locale", "Skin", "RemoteConfig", "ok-Name_2"}));
    EXPECT_EQ(w.log.Count(engine::LogType::Error), 5);  // one per refused name
    // The explicit length 5 keeps the bytes after the NUL; built from the bare literal, the string
    // would end at "nul" and be a valid name.
    for (const std::string& bad : {std::string("../x"), std::string("/etc/passwd"), std::string("a/b"),
                                   std::string("nul\0x", 5), longName}) {
        EXPECT_FALSE(Helper::IsValidTableName(bad)) << bad;
        // SaveToLocal is called directly here, without the filter of the version list, so it has
        // to refuse these names itself.
        EXPECT_FALSE(Helper::singleton()->SaveToLocal(bad, 1, "[]"));
    }
    std::vector<std::string> written;
    for (const auto& e : std::filesystem::recursive_directory_iterator(w.data.path)) {
        written.push_back(e.path().lexically_relative(w.data.path).string());
    }
    for (const auto& name : written) EXPECT_EQ(name.find(".."), std::string::npos) << name;
    // Joined to the Static folder, the name ../x at version 1 would land here, one level above it.
    EXPECT_FALSE(std::filesystem::exists(w.data.path + "/x_1.txt"));
}

TEST(HelperVersionList, ReadsTheTablesOfAListAndRefusesWhatIsNotAnObject) {
    using Tables = std::vector<std::pair<std::string, int>>;
    struct Case {
        std::string text;
        bool ok;
        Tables tables;
    };
    // The brackets are balanced, so this is well-formed JSON. A plain array value would merely
    // select version 0, as "G" shows below; this text is refused for its nesting depth.
    const std::string deep = R"({"Locale": )" + std::string(200, '[') + std::string(200, ']') + "}";
    // A repeated name keeps its first position but takes its last value: Skin 1, Locale 2, Skin 3
    // gives Skin 3, then Locale 2. 7.0 counts as whole, and 2147483647 is the largest version
    // accepted. 1e-400 merely reads as 0, but 1e400 is beyond a double and fails the entire list,
    // as do invalid UTF-8 and anything that follows the closing brace. The length 16 covers the 13
    // bytes of the object, the NUL and the trailing braces.
    const Case cases[] = {
        {R"({"Locale": 3, "Skin": 5})", true, {{"Locale", 3}, {"Skin", 5}}},
        {"{}", true, {}},
        {R"({"Skin": 1, "Locale": 2, "Skin": 3})", true, {{"Skin", 3}, {"Locale", 2}}},
        // Versions that are not whole 32-bit numbers select version 0.
        {R"({"A": 4294967296, "B": -2147483649, "C": 2147483647, "D": 7.0, "E": "3", "F": null, "G": [1], "H": 1e-400})",
         true,
         {{"A", 0}, {"B", 0}, {"C", 2147483647}, {"D", 7}, {"E", 0}, {"F", 0}, {"G", 0}, {"H", 0}}},
        // Names that cannot be file names are left out, the rest stays in order.
        {R"({"../x": 1, "": 2, "a b": 3, "Skin": 4})", true, {{"Skin", 4}}},
        {"", false, {}},
        {"[1, 2]", false, {}},
        {"\"Locale\"", false, {}},
        {R"({"Locale": 1e400})", false, {}},
        {"{\"Loc\xff\": 1}", false, {}},
        {std::string("{\"Locale\": 1}\0{}", 16), false, {}},
        {R"({"Locale": 3} {"Skin": 1})", false, {}},
        {deep, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        std::string error;
        const auto list = Helper::ParseVersionList(c.text, "versions.json", &error);
        ASSERT_EQ(list.has_value(), c.ok) << error;
        if (!c.ok) {
            // The message has to contain the label passed as the second argument, so that a reader
            // of the log knows which list was bad.
            EXPECT_NE(error.find("versions.json"), std::string::npos) << error;
            continue;
        }
        Tables got;
        // Copied into pairs so that one comparison covers names, versions and order.
        for (const auto& t : list->tables) got.emplace_back(t.name, t.version);
        EXPECT_EQ(got, c.tables);
        EXPECT_TRUE(list->object.is_object());
    }
}

TEST(HelperRelease, SaveToLocalWritesWholeFilesThatLoadDataFinds) {
    StartupTestWorld w(false);
    // No load runs in this test, so Init is called by hand before singleton is used.
    Helper::Init(std::make_unique<frameworktest::RecordingParser>(w.parsed));
    Helper* h = Helper::singleton();
    ASSERT_TRUE(h->SaveToLocal("Locale", 4, kLocale4));
    EXPECT_EQ(ReadFile(w.CacheFile("Locale", 4)), kLocale4);
    std::string text;
    ASSERT_TRUE(h->LoadData("Locale", 4, text));
    EXPECT_EQ(text, kLocale4);
    // Only the exact version counts: a cached version 4 does not answer a request for version 5.
    EXPECT_FALSE(h->LoadData("Locale", 5, text));
    // No temporary file is left beside the cache file.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(w.data.path + "/Static")) ++files;
    EXPECT_EQ(files, 1);
}

TEST(HelperDevelopment, DownloadsANewerTableCachesItAndUsesTheCacheNextStart) {
    {
        StartupTestWorld w(true);
        w.Pack("versions.json", R"({"Locale": 3})");
        w.Pack("Locale_3.json", kLocale3);
        // Locale rises from the packed 3 to 4, for which no packed file exists, so it must be
        // downloaded. Skin is missing from the packed list, but its version 5 file is packed,
        // which is enough to avoid a request.
        w.Serve("/pegfall/versions.json", R"({"Locale": 4, "Skin": 5})");
        w.Serve("/pegfall/Locale/data.json", kLocale4);
        w.Pack("Skin_5.json", kSkin5);  // shipped at the server's version: no download
        w.AddApp();
        w.StartLoad();
        EXPECT_EQ(w.listenerCalls, 0);  // the development path runs over frames
        ASSERT_TRUE(w.RunUntilLoaded());
        EXPECT_EQ(w.result, true);
        ASSERT_EQ(w.parsed->Keys(), (std::vector<std::string>{"Locale", "Skin"}));
        EXPECT_EQ(w.parsed->calls[0].second, kLocale4);
        EXPECT_EQ(ReadFile(w.CacheFile("Locale", 4)), kLocale4);
        EXPECT_FALSE(std::filesystem::exists(w.CacheFile("Skin", 5)));
        // The server's list is stored as received, spaces included, unlike the compact text that
        // staticVersions gives in the release test.
        EXPECT_EQ(ReadFile(w.data.path + "/versions.txt"), R"({"Locale": 4, "Skin": 5})");
        EXPECT_TRUE(w.log.Has(engine::LogType::Log, "path " + w.data.path + "/versions.txt"));
        EXPECT_EQ(w.ServerRequests("/pegfall/Locale/data.json"), 1u);
        EXPECT_EQ(w.ServerRequests("/pegfall/Skin/data.json"), 0u);

        // Next start on the same device: the cache file serves, nothing is downloaded.
        auto cache = w.data.path;
        // Reset stands in for a restart of the program: the data folder and the server's request
        // counts carry over. The recorded calls and the listener count are cleared by hand so that
        // the second start is judged by itself.
        Helper::Reset();
        w.parsed->calls.clear();
        w.listenerCalls = 0;
        // The body is a valid JSON array that differs from the cached text, so an unwanted
        // download would show up in the parsed content as well as in the request count.
        w.Serve("/pegfall/Locale/data.json", "[\"changed on the server\", {}]");
        w.StartLoad();
        ASSERT_TRUE(w.RunUntilLoaded());
        ASSERT_EQ(w.parsed->calls.size(), 2u);
        EXPECT_EQ(w.parsed->calls[0].second, kLocale4);
        // The count still includes the first start, so 1 means that the second start made no
        // request.
        EXPECT_EQ(w.ServerRequests("/pegfall/Locale/data.json"), 1u);
    }
}

TEST(HelperDevelopment, FailedDownloadsAreParsedButNeverCached) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        ServerReply::Mode mode;
    };
    // Most cases isolate one cause. The 500 reply carries a well-formed table, so only its status
    // can keep it out of the cache. The oversized body is kMaxDownloadBytes spaces between two
    // brackets, which is valid JSON two bytes over the limit.
    const Case cases[] = {
        {"error status", 500, "[{\"key\": \"\"}, {\"key\": \"X\"}]", ServerReply::Mode::Normal},
        {"broken connection", 200, kLocale4, ServerReply::Mode::CloseEarly},
        {"empty body", 200, "", ServerReply::Mode::Normal},
        {"not JSON", 200, "<html>oops</html>", ServerReply::Mode::Normal},
        {"JSON but not a table", 200, "{\"error\": true}", ServerReply::Mode::Normal},
        {"over the size limit", 200, "[" + std::string(Helper::kMaxDownloadBytes, ' ') + "]", ServerReply::Mode::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupTestWorld w(true);
        w.Serve("/pegfall/versions.json", R"({"Locale": 4})");
        w.Serve("/pegfall/Locale/data.json", c.body, c.status, c.mode);
        w.AddApp();
        w.StartLoad();
        ASSERT_TRUE(w.RunUntilLoaded());
        EXPECT_EQ(w.result, true);  // a server version list was read
        // The table still goes to the parser once, so the startup completes; what must not happen
        // is that the bad text is kept for the next start.
        ASSERT_EQ(w.parsed->calls.size(), 1u);
        EXPECT_EQ(w.parsed->calls[0].first, "Locale");
        EXPECT_FALSE(std::filesystem::exists(w.CacheFile("Locale", 4)));
        EXPECT_TRUE(w.log.Has(engine::LogType::Error, "Locale/data.json"));
    }
}

TEST(HelperDevelopment, AStalledServerFallsBackToPackedTablesAfterFifteenSecondsOfFrames) {
    StartupTestWorld w(true);
    w.Pack("versions.json", R"({"Locale": 3})");
    w.Pack("Locale_3.json", kLocale3);
    w.Serve("/pegfall/versions.json", "", 200, ServerReply::Mode::Stall);
    w.AddApp();
    w.StartLoad();
    // Pumps up to 200 times until the server has seen the request. Without this wait the request
    // count checked further down could still be 0.
    for (int i = 0; i < 200 && w.ServerRequests("/pegfall/versions.json") == 0; ++i) {
        engine::WebRequests::WaitAndPump(10);
    }
    // Frames keep coming while the server holds the request; 14.9 s of them change nothing.
    w.engine.RunFrames(894);
    EXPECT_EQ(w.listenerCalls, 0);
    EXPECT_EQ(w.ServerRequests("/pegfall/versions.json"), 1u);
    w.engine.RunFrames(8);
    ASSERT_EQ(w.listenerCalls, 1);
    EXPECT_EQ(w.result, true);
    ASSERT_EQ(w.parsed->calls.size(), 1u);
    EXPECT_EQ(w.parsed->calls[0].second, kLocale3);
    EXPECT_EQ(engine::WebRequests::RunningCount(), 0u);  // the abandoned request is cancelled
}

TEST(HelperDevelopment, AServerWithoutAVersionListUsesThePackedOnes) {
    // A missing file, valid JSON of the wrong shape and broken JSON are all treated as having no
    // server list.
    const std::pair<int, std::string> answers[] = {{404, "missing"}, {200, "[1]"}, {200, "{broken"}};
    for (const auto& [status, body] : answers) {
        SCOPED_TRACE(body);
        StartupTestWorld w(true);
        w.Pack("versions.json", R"({"Locale": 3})");
        w.Pack("Locale_3.json", kLocale3);
        w.Serve("/pegfall/versions.json", body, status);
        w.AddApp();
        w.StartLoad();
        ASSERT_TRUE(w.RunUntilLoaded());
        EXPECT_EQ(w.result, true);
        ASSERT_EQ(w.parsed->calls.size(), 1u);
        EXPECT_EQ(w.parsed->calls[0].second, kLocale3);
        // A refused server list must not be stored; versions.txt is written only in the test where
        // the server's list is usable.
        EXPECT_FALSE(std::filesystem::exists(w.data.path + "/versions.txt"));
    }
}

TEST(HelperDevelopment, AnUnreadableCacheFileIsDownloadedAgain) {
    // Nothing is packed, so the server is the only possible source of the Locale text.
    StartupTestWorld w(true);
    w.Serve("/pegfall/versions.json", R"({"Locale": 4})");
    w.Serve("/pegfall/Locale/data.json", kLocale4);
    // A folder where the cache file should be cannot be read as a file.
    std::filesystem::create_directories(w.CacheFile("Locale", 4) + "/");
    w.AddApp();
    w.StartLoad();
    ASSERT_TRUE(w.RunUntilLoaded());
    // Something existing at the cache path is not enough to skip the download; the file has to be
    // readable.
    EXPECT_EQ(w.ServerRequests("/pegfall/Locale/data.json"), 1u);
    ASSERT_EQ(w.parsed->calls.size(), 1u);
    // The folder still blocks the cache path, but the downloaded text reaches the parser all the
    // same.
    EXPECT_EQ(w.parsed->calls[0].second, kLocale4);
}

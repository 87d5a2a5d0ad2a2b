/*
 * Gives start-up tests a world of their own: temporary asset folders, a local HTTP server,
 * recorders in place of the platform SDKs, and an engine stepped by hand. The constructor writes
 * the build setting, then points process-wide state at this world; the destructor resets that
 * state, so two worlds must not overlap in one process. A test registers replies with Serve,
 * starts loading with StartLoad and steps frames with RunUntilLoaded. The outcome then lies in
 * parsed, listenerCalls and result.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/net/WebRequests.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/sdk/AnalyticsRecorder.h"
#include "engine/sdk/AnalyticsSinks.h"
#include "engine/sdk/PlatformSdks.h"
#include "engine/storage/Resources.h"
#include "game/framework/buildtools/BuildSetting.h"
#include "game/framework/core/App.h"
#include "game/framework/statics/Helper.h"
#include "game/framework/statics/IParser.h"
#include "tests/game/framework/FrameworkTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace frameworktest {

/// Keeps every table handed to it, in order.
struct ParsedTables {
    std::vector<std::pair<std::string, std::string>> calls;
    // Repeats are kept: a table parsed twice shows up as two keys, so a test can see both order
    // and double parsing.
    std::vector<std::string> Keys() const {
        std::vector<std::string> k;
        for (const auto& c : calls) k.push_back(c.first);
        return k;
    }
};

// Shares the ParsedTables with the test, so the recorded calls outlive the parser once Helper has
// been handed ownership of it.
class RecordingParser : public Moravel::Statics::IParser {
public:
    explicit RecordingParser(std::shared_ptr<ParsedTables> out) : out_(std::move(out)) {}
    void ParseStatic(const std::string& key, const std::string& jsonString) override {
        out_->calls.emplace_back(key, jsonString);
    }

private:
    std::shared_ptr<ParsedTables> out_;
};

/// Recorders of the start-up SDKs.
struct CrashLogRecorder : engine::ICrashLog {
    std::vector<std::string> lines;
    void Log(const std::string& message) override { lines.push_back(message); }
};
struct SocialRecorder : engine::ISocialSdk {
    bool initialized = false;
    bool completeInit = true;  // false: the init callback is kept for later
    int inits = 0;
    int activations = 0;
    std::function<void()> pending;
    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> done) override {
        ++inits;
        if (completeInit) {
            // Set before the callback runs, so code in the callback already sees IsInitialized()
            // return true.
            initialized = true;
            if (done) done();
        } else {
            // Here initialized stays false; a test that finishes the init later must set it and
            // call pending itself.
            pending = std::move(done);
        }
    }
    void ActivateApp() override { ++activations; }
};

/// A fresh start of the game's start-up: an empty packed-resources folder and data folder, a
/// build setting of the chosen kind pointing at a local static-data server, the start-up SDKs
/// recorded, and an engine with the frame systems.
class StartupTestWorld {
public:
    explicit StartupTestWorld(bool dev) {
        std::string pattern = (std::filesystem::temp_directory_path() / "pegfall-assets-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so pattern has to be a writable
        // string.
        assets = mkdtemp(pattern.data());
        std::filesystem::create_directories(assets + "/text/statics");
        std::filesystem::create_directories(assets + "/Moravel");
        server = std::make_unique<testsupport::LocalHttpServer>([this](const testsupport::SeenRequest& r) {
            std::lock_guard lock(mutex);
            auto it = routes.find(r.path);
            // A path that no test has registered is answered with 404 instead of failing the test.
            if (it == routes.end()) {
                testsupport::ServerReply missing;
                missing.status = 404;
                missing.body = "missing";
                return missing;
            }
            return it->second;
        });
        // Written once the server exists, because the JSON needs its url().
        WriteFile(assets + "/Moravel/BuildSetting.json",
                  std::string("{\"_dev\": ") + (dev ? "true" : "false") + ", \"_url\": \"" + server->url() +
                      "\", \"_code\": \"pegfall\", \"_adjust\": \"\", \"_developer\": \"\"}");
        engine::Resources::SetRoot(assets);
        engine::Resources::ClearCache();
        Moravel::BuildTools::BuildSetting::Unload();
        Moravel::BuildTools::BuildSetting::SetDevOverride(std::nullopt);
        Moravel::Statics::Helper::Reset();
        Moravel::Core::App::ResetProcessState();
        engine::PlatformSdks::SetCrashLog(crashLog);
        engine::PlatformSdks::SetSocial(social);
        engine::AnalyticsSinks::Use(analytics);
        engine::EngineRuntime::Install(engine);
        engine::SceneManager::CreateScene("Loader");
    }
    ~StartupTestWorld() {
        engine::WebRequests::AbortAll();
        Moravel::Statics::Helper::Reset();
        Moravel::BuildTools::BuildSetting::Unload();
        engine::Debug::SetFilter(engine::LogType::Exception);
        engine::PlatformSdks::UseDesktop();
        engine::AnalyticsSinks::UseDesktopFiles();
        Moravel::Core::App::SetErrorReporterFactory(nullptr);
        // The root moves off the temporary folder before that folder is deleted.
        engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
        engine::Resources::ClearCache();
        // The error_code overload keeps a failed delete from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }

    /// Serves `body` at `path` ("/pegfall/versions.json").
    void Serve(const std::string& path, std::string body, int status = 200,
               testsupport::ServerReply::Mode mode = testsupport::ServerReply::Mode::Normal) {
        // The server's handler reads routes under the same mutex. Serving a path again replaces
        // its reply.
        std::lock_guard lock(mutex);
        testsupport::ServerReply r;
        r.status = status;
        r.body = std::move(body);
        r.mode = mode;
        routes[path] = r;
    }
    void Pack(const std::string& name, const std::string& text) { WriteFile(assets + "/text/statics/" + name, text); }
    // Only builds the name, without checking that the file exists: table "level" at version 3
    // gives data.path + "/Static/level_3.txt".
    std::string CacheFile(const std::string& table, int version) const {
        return data.path + "/Static/" + table + "_" + std::to_string(version) + ".txt";
    }
    std::size_t ServerRequests(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : server->requests()) n += r.path == path;
        return n;
    }

    Moravel::Core::App* AddApp() {
        return engine::GameObject::Create("App")->AddComponent<Moravel::Core::App>();
    }
    /// Helper.Init with a recording parser, then Helper.Load; returns the flag once it came.
    void StartLoad() {
        Moravel::Statics::Helper::Init(std::make_unique<RecordingParser>(parsed));
        // Nothing sets listenerCalls back to 0, so after a second StartLoad in the same world
        // RunUntilLoaded would return at once.
        Moravel::Statics::Helper::Load([this](bool ok) {
            ++listenerCalls;
            result = ok;
        });
    }
    /// Frames until the listener was called (waiting for the local server between frames).
    bool RunUntilLoaded(int maxFrames = 600) {
        // Stops after maxFrames, so a lost reply ends the test instead of hanging it. True means
        // only that the listener was called; result says whether the load succeeded.
        for (int i = 0; i < maxFrames && listenerCalls == 0; ++i) {
            engine::WebRequests::WaitForActivity(10);
            engine.RunFrames(1);
        }
        return listenerCalls > 0;
    }

    TempDataFolder data;
    LogCapture log;
    std::string assets;
    std::mutex mutex;
    std::map<std::string, testsupport::ServerReply> routes;
    // Declared after mutex and routes, so it is destroyed before them; its handler uses both.
    std::unique_ptr<testsupport::LocalHttpServer> server;
    std::shared_ptr<ParsedTables> parsed = std::make_shared<ParsedTables>();
    std::shared_ptr<CrashLogRecorder> crashLog = std::make_shared<CrashLogRecorder>();
    std::shared_ptr<SocialRecorder> social = std::make_shared<SocialRecorder>();
    std::shared_ptr<engine::AnalyticsRecorder> analytics = std::make_shared<engine::AnalyticsRecorder>();
    engine::Engine engine;
    int listenerCalls = 0;
    // Empty until the listener runs, which tells "not called yet" from a reported false.
    std::optional<bool> result;
};

}  // namespace frameworktest

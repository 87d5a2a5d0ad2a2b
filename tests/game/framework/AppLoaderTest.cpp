#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/SceneFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/core/Loader.h"
#include "game/framework/core/LoaderProgressBar.h"
#include "game/framework/core/SlackErrorReporter.h"
#include "game/framework/core/FrameworkTypes.h"
#include "game/framework/statics/ParserRegistry.h"
#include "game/framework/util/SceneUtil.h"
#include "tests/game/framework/StartupTestWorld.h"
#include "app/GameTypes.h"

using engine::LogType;
using frameworktest::StartupTestWorld;
using Moravel::Core::App;
using Moravel::Core::Loader;

namespace {

struct ReporterRecorder : Moravel::Core::IErrorReporter {
    std::vector<std::pair<std::string, std::string>> data;
    std::vector<std::string> sent;
    void SetupAdditionalData(const std::string& t, const std::string& c) override { data.emplace_back(t, c); }
    void SendToRemote(const std::string& condition, const std::string&) override { sent.push_back(condition); }
};

struct FailingDependencies : engine::IDependencyCheck {
    std::thread worker;
    ~FailingDependencies() override {
        if (worker.joinable()) worker.join();
    }
    void CheckAndFixDependenciesAsync(std::function<void(engine::DependencyStatus)> done) override {
        worker = std::thread([done] { done(engine::DependencyStatus::UnavailableMissing); });
    }
};

// Scenes after the loader: an empty scene by that name, and the game time it arrived at.
struct NextScenes {
    std::vector<std::pair<std::string, double>> loaded;
    int listener = 0;
    NextScenes() {
        engine::SceneManager::SetBuildList({"Loader", "Next"});
        engine::SceneManager::SetContentLoader([](engine::Scene&) { return true; });
        listener = engine::SceneManager::AddSceneLoadedListener(
            [this](engine::Scene& s, engine::LoadSceneMode) { loaded.emplace_back(s.name(), engine::Time::time); });
    }
    ~NextScenes() { engine::SceneManager::RemoveSceneLoadedListener(listener); }
};

}  // namespace

TEST(App, ReleaseBuildKeepsErrorsAndCopiesThemToTheCrashLogOnly) {
    StartupTestWorld w(false);
    auto reporter = std::make_shared<ReporterRecorder*>(nullptr);
    App::SetErrorReporterFactory([reporter] {
        auto r = std::make_unique<ReporterRecorder>();
        *reporter = r.get();
        return r;
    });
    App* app = w.AddApp();
    EXPECT_EQ(engine::Debug::Filter(), LogType::Error);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(app->errorReporter(), nullptr);
    EXPECT_EQ(*reporter, nullptr);
    w.log.lines.clear();
    engine::Debug::Log("plain");
    engine::Debug::LogWarning("warned");
    engine::Debug::LogError("broke");
    engine::Debug::LogException("threw");
    EXPECT_EQ(w.log.lines.size(), 2u);  // plain and warning lines are dropped
    ASSERT_EQ(w.crashLog->lines.size(), 2u);
    EXPECT_EQ(w.crashLog->lines[0].rfind("broke", 0), 0u);
    EXPECT_GT(w.crashLog->lines[0].size(), std::string("broke").size());  // the call stack follows
    EXPECT_EQ(w.crashLog->lines[1].rfind("threw", 0), 0u);
}

TEST(App, DevelopmentBuildForwardsErrorsToTheReporterWithDeviceLines) {
    StartupTestWorld w(true);
    App::SetErrorReporterFactory([] { return std::make_unique<ReporterRecorder>(); });
    App* app = w.AddApp();
    EXPECT_EQ(engine::Debug::Filter(), LogType::Exception);  // nothing filtered
    auto* reporter = dynamic_cast<ReporterRecorder*>(app->errorReporter());
    ASSERT_NE(reporter, nullptr);
    ASSERT_EQ(reporter->data.size(), 3u);
    EXPECT_EQ(reporter->data[0].first, "Device Name");
    EXPECT_EQ(reporter->data[1], (std::pair<std::string, std::string>{"Device Model", engine::Application::deviceModel()}));
    EXPECT_EQ(reporter->data[2].first, "Operating System");
    engine::Debug::Log("plain");
    engine::Debug::LogWarning("warned");
    engine::Debug::LogError("broke");
    engine::Debug::LogException("threw");
    EXPECT_EQ(reporter->sent, (std::vector<std::string>{"broke", "threw"}));
    EXPECT_EQ(w.crashLog->lines.size(), 2u);

    // Without a reporter installed a development build still feeds the crash log.
    App::SetErrorReporterFactory(nullptr);
    App::ResetProcessState();
}

TEST(App, InitialisedOnTheThirdFrameAfterStartWithAnalyticsStarted) {
    StartupTestWorld w(false);
    EXPECT_FALSE(App::IsInitialized());  // no App yet
    App* app = w.AddApp();
    EXPECT_EQ(App::singleton(), app);
    // Start runs in the first frame; the routine then waits two frames, starts analytics and
    // waits one more.
    const int initializeCalls[] = {0, 0, 1, 1};
    for (int frame = 1; frame <= 4; ++frame) {
        w.engine.RunFrames(1);
        SCOPED_TRACE(frame);
        EXPECT_EQ(App::IsInitialized(), frame == 4);
        EXPECT_EQ(w.analytics->Find("gameanalytics", "Initialize", "").size(),
                  static_cast<std::size_t>(initializeCalls[frame - 1]));
    }
    EXPECT_EQ(app->gameObject()->scene(), engine::SceneManager::DontDestroyOnLoadScene());
}

TEST(App, ASecondAppIsDestroyedAndTheFirstStays) {
    StartupTestWorld w(false);
    App* first = w.AddApp();
    engine::Handle<App> second = w.AddApp();
    EXPECT_EQ(App::singleton(), first);
    w.engine.RunFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(App::singleton(), first);
    EXPECT_EQ(w.social->inits, 1);  // the social SDK step runs once per process
    EXPECT_EQ(w.social->activations, 1);
    engine::Debug::LogError("once");
    EXPECT_EQ(w.crashLog->lines.size(), 1u);  // the destroyed App's receiver went with it
}

TEST(App, ActivationOnInitCompletionAndOnResumeOnlyOnceInitialised) {
    StartupTestWorld w(false);
    w.social->completeInit = false;
    App* app = w.AddApp();
    EXPECT_EQ(w.social->activations, 0);
    w.social->initialized = true;
    w.social->pending();  // the SDK finished initialising
    EXPECT_EQ(w.social->activations, 1);
    w.engine.RunFrames(3);
    app->OnApplicationPause(false);  // not initialised yet: nothing
    EXPECT_EQ(w.social->activations, 1);
    w.engine.RunFrames(1);
    app->OnApplicationPause(true);
    EXPECT_EQ(w.social->activations, 1);
    app->OnApplicationPause(false);
    EXPECT_EQ(w.social->activations, 2);
}

TEST(App, AnUnavailableDependencyCheckFromAnotherThreadOnlyWritesTheLog) {
    StartupTestWorld w(false);
    const std::string logFile = w.data.File("log.txt");
    ASSERT_TRUE(engine::Debug::OpenFile(logFile));
    auto deps = std::make_shared<FailingDependencies>();
    engine::PlatformSdks::SetDependencies(deps);
    w.AddApp();
    deps->worker.join();
    engine::Debug::OpenFile("");
    EXPECT_NE(frameworktest::ReadFile(logFile).find("Could not resolve all Firebase dependencies UnavailableMissing"),
              std::string::npos);
    EXPECT_TRUE(w.crashLog->lines.empty());  // the log event is raised on the main thread only
    w.engine.RunFrames(4);
    EXPECT_TRUE(App::IsInitialized());
}

TEST(Loader, HoldsTheMinimumTimeOrLoadsAtOnceWhenStartUpTookLonger) {
    struct Case {
        float appArrives;  // seconds of frames before the App (and so start-up) is there
        double wantAtLeast, wantAtMost;
    };
    const float frame = 1.0f / 60.0f;
    const Case cases[] = {
        {0.5f, 2.2 - frame, 2.2 + 3 * frame},      // done at about 0.57 s: about 1.7 s more
        {3.0f, 3.0 + 4 * frame, 3.0 + 6 * frame},  // done after 3 s: the next scene at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appArrives);
        StartupTestWorld w(false);
        w.Pack("versions.json", "{}");
        Moravel::Statics::ParserRegistry::RegisterGameParser();
        NextScenes next;
        Loader* loader = engine::GameObject::Create("Loader")->AddComponent<Loader>();
        w.engine.RunFor(c.appArrives);
        EXPECT_FALSE(loader->done());
        EXPECT_LE(loader->Progress(), 0.9f);
        w.AddApp();
        w.engine.RunUntil([&] { return !next.loaded.empty(); }, 600);
        ASSERT_EQ(next.loaded.size(), 1u);
        EXPECT_EQ(next.loaded[0].first, "Next");
        EXPECT_GE(next.loaded[0].second, c.wantAtLeast);
        EXPECT_LE(next.loaded[0].second, c.wantAtMost);
    }
}

TEST(Loader, WithoutTheParserClassItLogsAndStillProceeds) {
    StartupTestWorld w(false);
    Moravel::Statics::ParserRegistry::Unregister(Loader::kParserTypeName);
    NextScenes next;
    w.AddApp();
    engine::GameObject::Create("Loader")->AddComponent<Loader>();
    w.engine.RunUntil([&] { return !next.loaded.empty(); }, 600);
    EXPECT_TRUE(w.log.Has(LogType::Error, "Moravel.Statics.Parser is null"));
    ASSERT_EQ(next.loaded.size(), 1u);
    EXPECT_NEAR(next.loaded[0].second, 2.2, 0.05);
    Moravel::Statics::ParserRegistry::RegisterGameParser();
}

TEST(LoaderScene, ShippedSceneShowsTheNameAndAFillingBarThenLoadsTheGameScene) {
    StartupTestWorld w(false);
    engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
    engine::Resources::ClearCache();
    Moravel::BuildTools::BuildSetting::SetDevOverride(false);
    pegfall::RegisterGameTypes();
    // The shipped tables go to a recorder, so the process-wide store stays as other tests expect.
    Moravel::Statics::ParserRegistry::Register(Loader::kParserTypeName, [&w] {
        return std::make_unique<frameworktest::RecordingParser>(w.parsed);
    });
    engine::Scene* scene = engine::SceneManager::CreateScene("LoaderFile");
    std::string error;
    ASSERT_TRUE(engine::SceneFile::Load(*scene, "scenes/Loader.json", &error)) << error;
    NextScenes next;
    engine::SceneManager::SetBuildList({"Loader", "GameScene"});
    bool foundName = false;
    engine::Image* fill = nullptr;
    for (engine::GameObject* go : scene->AllObjects()) {
        if (auto* t = go->GetComponent<engine::Text>(); t && t->text == "PEGFALL") foundName = true;
        if (go->name == "BarFill") fill = go->GetComponent<engine::Image>();
    }
    EXPECT_TRUE(foundName);
    ASSERT_NE(fill, nullptr);
    w.engine.RunFor(1.1f);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.03f);
    EXPECT_TRUE(App::IsInitialized());
    w.engine.RunUntil([&] { return !next.loaded.empty(); }, 600);
    ASSERT_EQ(next.loaded.size(), 1u);
    EXPECT_EQ(next.loaded[0].first, "GameScene");  // build index 1
    EXPECT_NEAR(next.loaded[0].second, 2.2, 0.05);
    EXPECT_EQ(w.parsed->Keys(), (std::vector<std::string>{"Locale", "RemoteConfig", "Skin"}));
    Moravel::BuildTools::BuildSetting::SetDevOverride(std::nullopt);
    Moravel::Statics::ParserRegistry::RegisterGameParser();
}

TEST(SceneUtil, LoadSceneCompletelyKeepsOnlyTheApplicationObject) {
    StartupTestWorld w(false);
    NextScenes next;
    App* app = w.AddApp();
    w.engine.RunFrames(4);
    engine::GameObject* kept = engine::GameObject::Create("KeptOther");
    engine::SceneManager::DontDestroyOnLoad(kept);
    engine::Handle<engine::GameObject> keptHandle = kept;
    engine::Handle<engine::GameObject> plain = engine::GameObject::Create("Plain");
    Moravel::Util::SceneUtil::LoadSceneCompletely("Title");
    w.engine.RunFrames(1);
    ASSERT_EQ(next.loaded.size(), 1u);
    EXPECT_EQ(next.loaded[0].first, "Title");
    EXPECT_FALSE(keptHandle);
    EXPECT_FALSE(plain);
    ASSERT_EQ(App::singleton(), app);
    EXPECT_TRUE(app->gameObject()->activeSelf());
    EXPECT_EQ(app->gameObject()->scene(), engine::SceneManager::DontDestroyOnLoadScene());
}

TEST(App, ADevelopmentBuildReportsErrorsThroughTheConfiguredChatReporter) {
    StartupTestWorld w(true);
    w.Serve("/api/chat.postMessage", R"({"ok": true, "ts": "1.2", "channel": "C0123456789"})");
    const std::string host = w.server->url();
    Moravel::Core::SlackErrorReporter::Install([host](const std::string& name) -> std::optional<std::string> {
        if (name == "PEGFALL_SLACK_TOKEN") return std::string("xoxb-test-token");
        if (name == "PEGFALL_SLACK_CHANNEL") return std::string("C0123456789");
        if (name == "PEGFALL_SLACK_HOST") return host;
        return std::nullopt;
    });
    App* app = w.AddApp();
    ASSERT_NE(dynamic_cast<Moravel::Core::SlackErrorReporter*>(app->errorReporter()), nullptr);
    engine::Debug::LogError("boom in the loader");
    for (int i = 0; i < 300 && w.ServerRequests("/api/chat.postMessage") == 0; ++i) {
        engine::WebRequests::WaitForActivity(10);
        w.engine.RunFrames(1);
    }
    ASSERT_GE(w.ServerRequests("/api/chat.postMessage"), 1u);
    const auto posts = w.server->requests();
    const auto& post = *std::find_if(posts.begin(), posts.end(),
                                     [](const auto& r) { return r.path == "/api/chat.postMessage"; });
    EXPECT_NE(post.body.find("boom"), std::string::npos);
    EXPECT_NE(post.body.find("Device"), std::string::npos);  // the App's device lines went along
    EXPECT_EQ(post.Header("Authorization"), "Bearer xoxb-test-token");
    EXPECT_EQ(w.crashLog->lines.size(), 1u);
    App::SetErrorReporterFactory(nullptr);
}

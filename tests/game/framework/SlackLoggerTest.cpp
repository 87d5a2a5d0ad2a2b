#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/net/WebRequests.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/Routines.h"
#include "engine/storage/Resources.h"
#include "game/framework/buildtools/BuildSetting.h"
#include "game/framework/core/SlackLogger.h"
#include "tests/game/framework/FrameworkTestSupport.h"
#include "tests/support/LocalHttpServer.h"

using engine::LogType;
using Moravel::BuildTools::BuildSetting;
using Moravel::Core::SlackLogger;
using Moravel::Core::SlackSettings;
using testsupport::LocalHttpServer;
using testsupport::SeenRequest;
using testsupport::ServerReply;

namespace {

const std::string kToken = "xoxb-1111111111-2222222222222-abcdefABCDEFghijklmnopqr";
const std::string kChannel = "C0123456789";

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i] == '+' ? ' ' : s[i];
        }
    }
    return out;
}

// The fields of a form body, in order.
std::vector<std::pair<std::string, std::string>> Fields(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    while (start <= body.size() && !body.empty()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string part = body.substr(start, end - start);
        const size_t eq = part.find('=');
        out.emplace_back(Unescape(part.substr(0, eq)), eq == std::string::npos ? "" : Unescape(part.substr(eq + 1)));
        start = end + 1;
    }
    return out;
}

std::map<std::string, std::string> FieldMap(const std::string& body) {
    std::map<std::string, std::string> m;
    for (auto& [k, v] : Fields(body)) m.emplace(k, v);
    return m;
}

// A chat service on 127.0.0.1 that answers the four calls of a report; each path can be given
// its own answers, taken in turn (the last one repeats).
class FakeChatService {
public:
    FakeChatService() : server([this](const SeenRequest& r) { return Answer(r); }, 60) { base = server.url(); }
    void Script(const std::string& path, std::vector<ServerReply> replies) {
        std::lock_guard<std::mutex> lock(mutex);
        scripted[path] = std::move(replies);
    }
    std::vector<SeenRequest> Seen(const std::string& path) const {
        std::vector<SeenRequest> out;
        for (const auto& r : server.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    LocalHttpServer server;
    std::string base;

private:
    ServerReply Answer(const SeenRequest& r) {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = scripted.find(r.path);
        if (it != scripted.end() && !it->second.empty()) {
            ServerReply reply = it->second.front();
            if (it->second.size() > 1) it->second.erase(it->second.begin());
            return reply;
        }
        ServerReply reply;
        if (r.path == "/api/chat.postMessage") {
            reply.body = R"({"ok":true,"channel":")" + kChannel + R"(","ts":"1700000000.000100"})";
        } else if (r.path == "/api/files.getUploadURLExternal") {
            reply.body = R"({"ok":true,"upload_url":")" + base + R"(/upload/v1/abc","file_id":"F0AB12"})";
        } else if (r.path == "/upload/v1/abc") {
            reply.body = "OK - 1234";
        } else if (r.path == "/api/files.completeUploadExternal") {
            reply.body = R"({"ok":true})";
        } else {
            reply.status = 404;
        }
        return reply;
    }
    mutable std::mutex mutex;
    std::map<std::string, std::vector<ServerReply>> scripted;
};

ServerReply Reply(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
    ServerReply r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

class SlackLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
        BuildSetting::Unload();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        ASSERT_TRUE(service.server.ok());
        picture = engine::Texture2D(6, 4, engine::TextureFormat::RGB24);
        picture.SetPixel(1, 2, engine::Color::red());
    }
    void TearDown() override {
        logger.reset();
        engine::WebRequests::AbortAll();
        BuildSetting::SetDevOverride(std::nullopt);
        BuildSetting::Unload();
        engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    }

    SlackSettings Settings() const {
        SlackSettings s;
        s.token = kToken;
        s.channel = kChannel;
        s.host = service.base;
        return s;
    }
    SlackLogger::Dependencies Deps() {
        SlackLogger::Dependencies d;
        d.clock = [this] { return now; };
        d.captureNextFrame = [this](std::function<void(const engine::Texture2D&)> done) {
            if (!drawing) return false;
            pendingCapture = std::move(done);
            return true;
        };
        d.cancelCapture = [this] { pendingCapture = nullptr; };
        return d;
    }
    SlackLogger& Make() {
        logger = std::make_unique<SlackLogger>(Settings(), Deps());
        return *logger;
    }
    // One frame: the web request pump (waiting a little for the local server), the frame that is
    // drawn (serving a capture), then the reporter's tick.
    void Frame(double dt = 0.1) {
        now += dt;
        engine::WebRequests::WaitAndPump(10);
        // A request in flight finishes before the reporter's clock moves on, so a busy machine
        // cannot make the local server look slow in the reporter's time.
        for (int i = 0; settleRequests && i < 300 && engine::WebRequests::RunningCount() > 0; ++i)
            engine::WebRequests::WaitAndPump(10);
        if (pendingCapture) {
            auto done = std::move(pendingCapture);
            pendingCapture = nullptr;
            done(picture);
        }
        logger->Tick();
        logger->WaitForEncoding();
    }
    // Frames until `done` holds, at most `frames` of them.
    template <class Pred>
    bool RunUntil(Pred done, int frames = 400, double dt = 0.1) {
        for (int i = 0; i < frames && !done(); ++i) Frame(dt);
        return done();
    }
    bool Idle() const { return !logger->busy() && logger->queuedCount() == 0; }

    frameworktest::TempDataFolder data;
    frameworktest::LogCapture log;
    FakeChatService service;
    std::unique_ptr<SlackLogger> logger;
    double now = 100.0;
    bool drawing = true;
    bool settleRequests = true;  // off where the server is meant to hang
    std::function<void(const engine::Texture2D&)> pendingCapture;
    engine::Texture2D picture;
};

}  // namespace

TEST_F(SlackLoggerTest, MessageFormCarriesEveryFieldInOrderWithoutTheToken) {
    SlackLogger& l = Make();
    l.SetupAdditionalData("Device Model", "Desktop");
    l.SetupAdditionalData("Operating System", "Linux \"6\"");
    auto form = l.BuildMessageForm("Null \"ref\"\nline 2", "at A()\n\tat B() \xff", 0);
    std::vector<std::string> names;
    for (auto& [k, v] : form) names.push_back(k);
    EXPECT_EQ(names, (std::vector<std::string>{"channel", "text", "attachments", "icon_emoji", "username"}));
    auto f = std::map<std::string, std::string>(form.begin(), form.end());
    EXPECT_EQ(f["channel"], kChannel);
    // No developer set and none in the build settings: the mention is empty.
    EXPECT_EQ(f["text"], "Exception Occured : aos v" + engine::Application::version() + " Pegfall <@>");
    EXPECT_EQ(f["icon_emoji"], ":" + BuildSetting::CODE() + ":");
    EXPECT_EQ(f["username"], "Pegfall");
    auto a = nlohmann::ordered_json::parse(f["attachments"]);
    ASSERT_EQ(a.size(), 4u);
    const std::vector<std::tuple<std::string, std::string, std::string>> want = {
        {"ff5040", "Exception type", "Null \"ref\"\nline 2"},
        {"50ff40", "Callstack", "at A()\n\tat B() \xef\xbf\xbd"},  // a broken byte becomes U+FFFD
        {"5040ff", "Device Model", "Desktop"},
        {"5040ff", "Operating System", "Linux \"6\""}};
    for (size_t i = 0; i < want.size(); ++i) {
        std::vector<std::string> keys;
        for (auto& [k, v] : a[i].items()) keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{"color", "title", "text"}));
        EXPECT_EQ(a[i]["color"], std::get<0>(want[i]));
        EXPECT_EQ(a[i]["title"], std::get<1>(want[i]));
        EXPECT_EQ(a[i]["text"], std::get<2>(want[i]));
    }
    l.SetDeveloper("U777");
    l.SetIcon(":bug:");
    auto g = l.BuildMessageForm("c", "s", 5);
    auto gm = std::map<std::string, std::string>(g.begin(), g.end());
    EXPECT_EQ(gm["text"].substr(gm["text"].size() - 7), "<@U777>");
    EXPECT_EQ(gm["icon_emoji"], ":bug:");
    auto b = nlohmann::json::parse(gm["attachments"]);
    EXPECT_EQ(b.back()["title"], "Dropped reports");
    EXPECT_EQ(b.back()["text"], "5 reports were dropped while the reporter was busy");
    for (auto& [k, v] : g) EXPECT_EQ(v.find(kToken), std::string::npos) << k;
}

TEST_F(SlackLoggerTest, OneErrorBecomesAMessageAndAScreenshotInItsThread) {
    SlackLogger& l = Make();
    l.OnLogMessage("boom", "at Game.Update()", LogType::Error);
    ASSERT_TRUE(RunUntil([&] { return !service.Seen("/api/files.completeUploadExternal").empty() && Idle(); }));

    auto posts = service.Seen("/api/chat.postMessage");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].Header("Authorization"), "Bearer " + kToken);
    auto fields = FieldMap(posts[0].body);
    EXPECT_EQ(fields.count("token"), 0u);
    EXPECT_EQ(fields["channel"], kChannel);
    EXPECT_NE(fields["attachments"].find("at Game.Update()"), std::string::npos);

    // The screenshot file holds the frame drawn after the message went out.
    const std::string file = data.File("screen_shot.png");
    engine::Texture2D onDisk;
    ASSERT_TRUE(onDisk.LoadFile(file));
    EXPECT_EQ(onDisk.width(), 6);
    EXPECT_EQ(onDisk.GetPixel(1, 2), engine::Color::red());
    const std::string png = frameworktest::ReadFile(file);

    auto ask = service.Seen("/api/files.getUploadURLExternal");
    ASSERT_EQ(ask.size(), 1u);
    EXPECT_EQ(ask[0].Header("Authorization"), "Bearer " + kToken);
    auto askFields = FieldMap(ask[0].body);
    EXPECT_EQ(askFields["filename"], "screenshot.png");
    EXPECT_EQ(askFields["length"], std::to_string(png.size()));

    auto upload = service.Seen("/upload/v1/abc");
    ASSERT_EQ(upload.size(), 1u);
    EXPECT_EQ(upload[0].Header("Authorization"), "");  // the signed address gets no token
    EXPECT_NE(upload[0].body.find("filename=\"screenshot.png\""), std::string::npos);
    EXPECT_NE(upload[0].body.find("image/png"), std::string::npos);
    EXPECT_NE(upload[0].body.find(png), std::string::npos);

    auto done = service.Seen("/api/files.completeUploadExternal");
    ASSERT_EQ(done.size(), 1u);
    auto doneFields = FieldMap(done[0].body);
    EXPECT_EQ(doneFields["thread_ts"], "1700000000.000100");  // the message's thread key
    EXPECT_EQ(doneFields["channel_id"], kChannel);
    auto files = nlohmann::json::parse(doneFields["files"]);
    EXPECT_EQ(files[0]["id"], "F0AB12");

    // Neither secret reaches the log or any file the game wrote.
    ASSERT_FALSE(log.lines.empty());
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kChannel), std::string::npos) << line.text;
    }
    for (const auto& e : std::filesystem::recursive_directory_iterator(data.path)) {
        if (!e.is_regular_file()) continue;
        const std::string content = frameworktest::ReadFile(e.path().string());
        EXPECT_EQ(content.find(kToken), std::string::npos) << e.path();
        EXPECT_EQ(content.find(kChannel), std::string::npos) << e.path();
    }
}

TEST_F(SlackLoggerTest, EachCallStackIsReportedOncePerRun) {
    drawing = false;  // messages only, no screenshots
    SlackLogger& l = Make();
    l.OnLogMessage("boom", "stack A", LogType::Exception);
    l.OnLogMessage("boom", "stack A", LogType::Error);          // the same error again
    l.OnLogMessage("another text", "stack A", LogType::Error);  // a different condition, same stack
    l.OnLogMessage("a warning", "stack W", LogType::Warning);   // not an error
    l.OnLogMessage("a line", "stack L", LogType::Log);
    l.OnLogMessage("boom", "stack B", LogType::Error);
    ASSERT_TRUE(RunUntil([&] { return service.Seen("/api/chat.postMessage").size() >= 2 && Idle(); }));
    for (int i = 0; i < 20; ++i) Frame();
    auto posts = service.Seen("/api/chat.postMessage");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_NE(FieldMap(posts[0].body)["attachments"].find("stack A"), std::string::npos);
    EXPECT_NE(FieldMap(posts[1].body)["attachments"].find("stack B"), std::string::npos);
    EXPECT_EQ(l.reportedCount(), 2u);
}

TEST_F(SlackLoggerTest, CallsAreSpacedAndA429HoldsThemForItsRetryAfter) {
    drawing = false;
    service.Script("/api/chat.postMessage",
                   {Reply(429, R"({"ok":false,"error":"ratelimited"})", {{"Retry-After", "3"}}),
                    Reply(200, R"({"ok":true,"ts":"1.2"})")});
    SlackLogger& l = Make();
    for (const char* s : {"s1", "s2", "s3"}) l.SendToRemote("boom", s);
    // The times at which each post reached the service, in the reporter's clock.
    std::vector<double> seenAt;
    for (int i = 0; i < 200 && seenAt.size() < 4; ++i) {
        Frame(0.05);
        while (service.Seen("/api/chat.postMessage").size() > seenAt.size()) seenAt.push_back(now);
    }
    ASSERT_EQ(seenAt.size(), 4u);  // the limited one, its retry, then the other two
    EXPECT_GE(seenAt[1] - seenAt[0], 3.0 - 1e-9);
    EXPECT_LT(seenAt[1] - seenAt[0], 3.5);
    EXPECT_GE(seenAt[2] - seenAt[1], 1.0 - 1e-9);
    EXPECT_GE(seenAt[3] - seenAt[2], 1.0 - 1e-9);
    auto posts = service.Seen("/api/chat.postMessage");
    EXPECT_EQ(posts[0].body, posts[1].body);  // the same message tried again
    EXPECT_TRUE(log.Has(LogType::Log, "rate limited; next try in 3 s"));
}

TEST_F(SlackLoggerTest, ASilentServerStallsNothingAndTheQueueStaysBounded) {
    ServerReply stall;
    stall.mode = ServerReply::Mode::Stall;
    settleRequests = false;
    service.Script("/api/chat.postMessage", {stall, Reply(200, R"({"ok":true,"ts":"1.2"})")});
    drawing = false;
    SlackLogger& l = Make();
    l.requestTimeout = 5.0;
    l.SendToRemote("first", "stack 0");
    Frame();
    ASSERT_TRUE(RunUntil([&] { return service.Seen("/api/chat.postMessage").size() == 1; }));
    // While the first post hangs, a storm of new errors only queues (the oldest fall out).
    for (int i = 1; i <= 40; ++i) l.SendToRemote("storm", "stack " + std::to_string(i));
    EXPECT_EQ(l.queuedCount(), SlackLogger::kMaxQueued);
    EXPECT_EQ(l.droppedCount(), 40 - static_cast<int>(SlackLogger::kMaxQueued));
    for (int i = 0; i < 20; ++i) Frame(0.2);  // 4 s: still waiting, nothing else sent
    EXPECT_TRUE(l.busy());
    EXPECT_EQ(service.Seen("/api/chat.postMessage").size(), 1u);
    // Past its time limit the hanging post is given up and the next report goes out, telling
    // how many were dropped.
    ASSERT_TRUE(RunUntil([&] { return service.Seen("/api/chat.postMessage").size() == 2; }, 100, 0.2));
    EXPECT_TRUE(log.Has(LogType::Log, "chat.postMessage gave no answer in time."));
    auto second = FieldMap(service.Seen("/api/chat.postMessage")[1].body);
    EXPECT_NE(second["attachments"].find("stack 25"), std::string::npos);  // the oldest kept
    EXPECT_NE(second["attachments"].find("24 reports were dropped"), std::string::npos);
    EXPECT_EQ(l.droppedCount(), 0);
}

TEST_F(SlackLoggerTest, HostileOrFailedAnswersEndTheReportSafely) {
    struct Case {
        const char* name;
        ServerReply post;
        ServerReply ask;
        bool capture;   // a screenshot was asked for
        bool uploaded;  // bytes went to the upload address
        std::string threadTs;
    };
    const std::vector<Case> cases = {
        {"server error", Reply(500, "oops"), Reply(200, ""), false, false, ""},
        {"empty body", Reply(200, ""), Reply(200, ""), false, false, ""},
        {"not an object", Reply(200, "[1,2]"), Reply(200, ""), false, false, ""},
        {"no ts", Reply(200, R"({"ok":true})"), Reply(200, R"({"ok":true,"upload_url":"UP","file_id":"F1"})"), true,
         true, ""},
        {"odd ts", Reply(200, R"({"ok":true,"ts":"1&channel=x"})"),
         Reply(200, R"({"ok":true,"upload_url":"UP","file_id":"F1"})"), true, true, ""},
        {"foreign plain upload address", Reply(200, R"({"ok":true,"ts":"5.5"})"),
         Reply(200, R"({"ok":true,"upload_url":"http://10.1.2.3/x","file_id":"F1"})"), true, false, ""},
        {"upload refused", Reply(200, R"({"ok":true,"ts":"5.5"})"), Reply(200, R"({"ok":false,"error":"not_authed"})"),
         true, false, ""},
    };
    int n = 0;
    for (Case c : cases) {
        FakeChatService fresh;
        auto fix = [&](ServerReply r) {
            const std::string up = "\"UP\"";
            if (size_t at = r.body.find(up); at != std::string::npos)
                r.body.replace(at, up.size(), "\"" + fresh.base + "/upload/v1/abc\"");
            return r;
        };
        fresh.Script("/api/chat.postMessage", {c.post});
        fresh.Script("/api/files.getUploadURLExternal", {fix(c.ask)});
        SlackSettings s = Settings();
        s.host = fresh.base;
        logger = std::make_unique<SlackLogger>(s, Deps());
        int captures = 0;
        logger->SendToRemote("boom", "stack " + std::to_string(n++));
        // Count capture requests through the fake.
        ASSERT_TRUE(RunUntil([&] {
            if (pendingCapture) ++captures;
            return !fresh.Seen("/api/chat.postMessage").empty() && Idle();
        })) << c.name;
        EXPECT_EQ(captures > 0, c.capture) << c.name;
        EXPECT_EQ(fresh.Seen("/upload/v1/abc").size(), c.uploaded ? 1u : 0u) << c.name;
        auto done = fresh.Seen("/api/files.completeUploadExternal");
        ASSERT_EQ(done.size(), c.uploaded ? 1u : 0u) << c.name;
        if (c.uploaded) {
            EXPECT_EQ(FieldMap(done[0].body).count("thread_ts"), 0u) << c.name;
        }
        logger.reset();
        engine::WebRequests::AbortAll();
    }
}

TEST_F(SlackLoggerTest, OnlyADevelopmentBuildWithSettingsHasAReporter) {
    auto env = [](std::map<std::string, std::string> vars) -> SlackSettings::Environment {
        return [vars](const std::string& name) -> std::optional<std::string> {
            auto it = vars.find(name);
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
    };
    const std::map<std::string, std::string> configured = {
        {"PEGFALL_SLACK_TOKEN", kToken}, {"PEGFALL_SLACK_CHANNEL", kChannel}, {"HOME", data.path}};
    BuildSetting::SetDevOverride(false);
    EXPECT_EQ(SlackLogger::CreateForBuild(env(configured), Deps()), nullptr);

    BuildSetting::SetDevOverride(true);
    EXPECT_EQ(SlackLogger::CreateForBuild(env({{"HOME", data.path}}), Deps()), nullptr);
    EXPECT_TRUE(log.Has(LogType::Log, "chat error reports are off: no bot token or channel is configured."));

    auto made = SlackLogger::CreateForBuild(env(configured), Deps());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->BuildMessageForm("c", "s", 0)[0].second, kChannel);
}

TEST(SlackSettingsTest, SettingsComeFromTheEnvironmentOrAFileOutsideTheSources) {
    frameworktest::TempDataFolder home;
    std::filesystem::create_directories(home.path + "/.config/pegfall");
    const std::string file = home.path + "/.config/pegfall/slack.json";
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::string fileText;  // empty: no file
        bool ok;
        std::string host;
        std::string why;
    };
    const std::string good = R"({"token":"xoxb-file","channel":"CFILE01","host":"https://chat.example/"})";
    const std::vector<Case> cases = {
        {"env only",
         {{"PEGFALL_SLACK_TOKEN", "xoxb-1"}, {"PEGFALL_SLACK_CHANNEL", "C1"}},
         "",
         true,
         SlackSettings::kDefaultHost,
         ""},
        {"file only", {}, good, true, "https://chat.example", ""},
        {"local http", {{"PEGFALL_SLACK_HOST", "http://127.0.0.1:8080"}}, good, true, "http://127.0.0.1:8080", ""},
        {"nothing", {}, "", false, "", "no bot token or channel is configured"},
        {"remote http", {{"PEGFALL_SLACK_HOST", "http://chat.example"}}, good, false, "", "https"},
        {"look-alike local", {{"PEGFALL_SLACK_HOST", "http://127.0.0.1.evil"}}, good, false, "", "https"},
        {"token with a line break", {{"PEGFALL_SLACK_TOKEN", "xoxb\r\nX: y"}}, good, false, "", "bot token"},
        {"channel not an id", {{"PEGFALL_SLACK_CHANNEL", "C1&x=y"}}, good, false, "", "channel id"},
        {"broken file", {}, "{\"token\":", false, "", "not JSON"},
        {"file not an object", {}, "[]", false, "", "not a JSON object"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        if (!c.fileText.empty()) frameworktest::WriteFile(file, c.fileText);
        auto vars = c.env;
        vars["HOME"] = home.path;
        std::string why;
        auto s = SlackSettings::Load(
            [&](const std::string& n) -> std::optional<std::string> {
                auto it = vars.find(n);
                return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
            },
            &why);
        ASSERT_EQ(s.has_value(), c.ok) << c.name << ": " << why;
        if (c.ok) {
            EXPECT_EQ(s->host, c.host) << c.name;
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
            EXPECT_EQ(why.find("xoxb"), std::string::npos) << c.name;
        }
    }
    // The environment wins over the file.
    frameworktest::WriteFile(file, good);
    auto s = SlackSettings::Load([&](const std::string& n) -> std::optional<std::string> {
        if (n == "HOME") return home.path;
        if (n == "PEGFALL_SLACK_TOKEN") return std::string("xoxb-env");
        return std::nullopt;
    });
    ASSERT_TRUE(s);
    EXPECT_EQ(s->token, "xoxb-env");
    EXPECT_EQ(s->channel, "CFILE01");
    EXPECT_TRUE(s->IsAcceptedUploadUrl("https://files.chat.example/upload/v1/x"));
    EXPECT_FALSE(s->IsAcceptedUploadUrl("http://files.chat.example/upload"));
    EXPECT_FALSE(s->IsAcceptedUploadUrl("ftp://x/y"));
}

TEST_F(SlackLoggerTest, TheScreenshotIsTheFrameTheEngineDrawsNext) {
    engine::Engine e;
    engine::SceneManager::CreateScene("Report");
    engine::WindowOptions o;
    o.headless = true;
    ASSERT_NE(engine::RenderSystem::Install(e, o), nullptr);
    engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->backgroundColor = engine::Color::FromBytes(0, 0, 255);

    SlackLogger::Dependencies d;
    d.clock = [this] { return now; };  // the engine's own screen capture
    logger = std::make_unique<SlackLogger>(Settings(), d);
    logger->SendToRemote("boom", "stack E");
    for (int i = 0; i < 400 && service.Seen("/upload/v1/abc").empty(); ++i) {
        now += 0.1;
        engine::WebRequests::WaitAndPump(10);
        e.Frame(1.0f / 60.0f);
        logger->Tick();
        logger->WaitForEncoding();
    }
    ASSERT_EQ(service.Seen("/upload/v1/abc").size(), 1u);
    engine::Texture2D shot;
    ASSERT_TRUE(shot.LoadFile(data.File("screen_shot.png")));
    EXPECT_EQ(shot.width(), engine::Camera::outputWidth());
    EXPECT_EQ(shot.height(), engine::Camera::outputHeight());
    EXPECT_EQ(shot.format(), engine::TextureFormat::RGB24);
    EXPECT_EQ(shot.GetPixel(shot.width() / 2, shot.height() / 2), engine::Color::FromBytes(0, 0, 255));
}

TEST_F(SlackLoggerTest, GivenARoutineRunnerTheReporterTicksItselfWhileItHasWork) {
    engine::Engine e;
    engine::Routines::Install(e);
    engine::SceneManager::CreateScene("Routines");
    engine::GameObject* appObject = engine::GameObject::Create("App");
    drawing = false;
    SlackLogger::Dependencies d = Deps();
    d.startRoutine = [appObject](engine::Routine r) {
        return engine::Routines::Start(appObject->transform(), std::move(r));
    };
    logger = std::make_unique<SlackLogger>(Settings(), d);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            now += 0.1;
            engine::WebRequests::WaitAndPump(10);
            e.Frame(1.0f / 60.0f);
        }
    };
    EXPECT_EQ(engine::Routines::RunningCount(), 0);
    logger->SendToRemote("boom", "stack R1");
    EXPECT_EQ(engine::Routines::RunningCount(), 1);
    for (int i = 0; i < 200 && (service.Seen("/api/chat.postMessage").empty() || !Idle()); ++i) frames(1);
    EXPECT_EQ(service.Seen("/api/chat.postMessage").size(), 1u);
    frames(2);
    EXPECT_EQ(engine::Routines::RunningCount(), 0);  // nothing left to do: the routine ended
    logger->SendToRemote("boom", "stack R2");        // and the next report starts it again
    for (int i = 0; i < 200 && service.Seen("/api/chat.postMessage").size() < 2; ++i) frames(1);
    EXPECT_EQ(service.Seen("/api/chat.postMessage").size(), 2u);
    logger->SendToRemote("boom", "stack R3");
    logger.reset();  // going away with work left stops the routine
    frames(3);
    EXPECT_EQ(engine::Routines::RunningCount(), 0);
}

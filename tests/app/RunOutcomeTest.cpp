// What a run tells its caller: a scene that did not load is a failed run, and autoplay's JSON
// says whether what it played was saved, whatever bytes the log quotes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "tests/app/AppRunTest.h"
#include "app/GameApp.h"
#include "engine/core/Debug.h"
#include "engine/storage/Json.h"
#include "engine/storage/SettingsStore.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/metagame/profile/FileSaveUtil.h"
#include "game/metagame/profile/User.h"
#include "game/metagame/profile/UserData.h"

namespace {

namespace fs = std::filesystem;
using pegfall::Autoplay;
using pegfall::AutoplayOptions;
using pegfall::AutoplayResult;
using pegfall::CommandLine;
using pegfall::GameApp;

class RunOutcome : public pegfall::testing::AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        dataDir = root / "data";
        fs::create_directories(dataDir);
    }
    CommandLine Line(bool autoplay) const {
        CommandLine cl;
        cl.mode = autoplay ? CommandLine::Mode::Autoplay : CommandLine::Mode::Play;
        cl.headless = true;
        cl.dataDir = dataDir.string();
        cl.assetsDir = PEGFALL_SOURCE_ASSETS;
        return cl;
    }
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    /// Every file of a folder and its text.
    static std::map<std::string, std::string> Files(const fs::path& folder) {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = Read(e.path());
        return out;
    }

    fs::path dataDir;
};

TEST_F(RunOutcome, AHeadlessRunWhoseGameSceneFailsToLoadEndsWithAnErrorStatus) {
    const fs::path assets = root / "assets";
    fs::copy(PEGFALL_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    Write(assets / "scenes" / "GameScene.json", "{\"objects\": [");
    CommandLine cl = Line(false);
    cl.assetsDir = assets.string();
    cl.seconds = 4.0;  // the loader hands over to the game scene after 2.2 s
    int failedRun = 0;
    {
        GameApp app(cl);
        failedRun = app.Run();
    }
    EXPECT_NE(failedRun, 0);

    // The same run with the shipped scene ends well.
    CommandLine good = Line(false);
    good.seconds = 4.0;
    GameApp app(good);
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(RunOutcome, AutoplayJsonStaysValidWhenTheLogQuotesBytesThatAreNotUtf8) {
    // A settings file whose parse error quotes a raw 0xFF byte.
    Write(dataDir / "settings.json", "{\"k\":\"\xff\"}");
    std::vector<std::string> logged;
    const int listener = engine::Debug::AddListener([&](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error) logged.push_back(text);
    });
    GameApp app(Line(true));
    ASSERT_TRUE(app.SetUp());
    AutoplayOptions o;
    o.level = 0;
    std::string error;
    o.aim = *pegfall::AimPlan::Parse("angle:0", error);
    AutoplayResult r;
    ASSERT_NO_THROW(r = Autoplay::Play(app, o));
    engine::Debug::RemoveListener(listener);
    EXPECT_TRUE(fs::exists(dataDir / "settings.json.corrupt-1"));
    // The settings error, wherever in the run it was logged, is what autoplay reports.
    std::string settingsError;
    for (const auto& line : logged) {
        if (line.find("settings.json") != std::string::npos) settingsError = line;
    }
    ASSERT_FALSE(settingsError.empty());
    r.errors.push_back(settingsError);
    r.errors.push_back("a raw byte: \xff");
    std::string json;
    ASSERT_NO_THROW(json = r.ToJson());
    const auto parsed = engine::JsonParser::Parse(json, "autoplay");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.value["outcome"], "success");
    EXPECT_EQ(parsed.value["saved"], true);
    EXPECT_EQ(parsed.value["errors"].back(), "a raw byte: \xef\xbf\xbd");
}

TEST_F(RunOutcome, AutoplaySaysWhenAWinCouldNotBeSavedAndExitsWithAnError) {
    // The data folder is a file.
    fs::remove_all(dataDir);
    Write(dataDir, "not a folder");
    CommandLine cl = Line(true);
    cl.level = 0;
    cl.aim = "angle:0";
    AutoplayResult r;
    {
        GameApp app(cl);
        ASSERT_TRUE(app.SetUp());
        AutoplayOptions o;
        o.level = 0;
        std::string error;
        o.aim = *pegfall::AimPlan::Parse("angle:0", error);
        r = Autoplay::Play(app, o);
    }
    EXPECT_EQ(r.outcome, "success");
    EXPECT_FALSE(r.saved);
    EXPECT_NE(r.saveError.find("not booked"), std::string::npos) << r.saveError;
    EXPECT_EQ(r.coinsEarned, 0);
    const auto parsed = engine::JsonParser::Parse(r.ToJson(), "autoplay");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.value["saved"], false);
    EXPECT_EQ(parsed.value["saveError"], r.saveError);

    engine::SettingsStore::Reload();
    Moravel::Core::User::Unload();
    GameApp again(cl);
    EXPECT_EQ(again.Run(), 3);
}

TEST_F(RunOutcome, ALoneAutoplayProcessEndsWithEveryFileAsAnInProcessRunWritesIt) {
    // The process ends without tearing the engine down; what it leaves must be what a run that
    // tears everything down leaves: settings, profile, the sound and SDK logs, the log file.
    const std::string args = " --level 2 --aim angle:0";
    const fs::path alone = root / "alone";
    const fs::path inProcess = root / "in-process";
    fs::create_directories(alone);
    fs::create_directories(inProcess);
    const std::string command = std::string(PEGFALL_BINARY) + " autoplay" + args + " --data-dir " + alone.string() +
                                " --log " + (root / "alone.log").string() + " --record " + (root / "alone.rec").string() +
                                " > " + (root / "alone.out").string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    CommandLine cl = Line(true);
    cl.dataDir = inProcess.string();
    cl.level = 2;
    cl.aim = "angle:0";
    cl.logFile = (root / "in-process.log").string();
    {
        GameApp app(cl);
        ASSERT_EQ(app.Run(), 0);
    }

    const auto a = Files(alone), b = Files(inProcess);
    const std::string profileFile =
        fs::path(Moravel::Core::FileSaveUtil::PathOf(Moravel::Core::UserData::kFileName, true)).filename().string();
    ASSERT_TRUE(b.count(profileFile)) << profileFile;
    ASSERT_FALSE(b.empty());
    for (const auto& [name, text] : b) {
        // (The process may have more: calls made once per process, such as an SDK's start, that
        // an earlier run in this test process has made already.)
        const auto it = a.find(name);
        if (it == a.end()) {
            ADD_FAILURE() << name << " is missing from the lone run's data folder";
            continue;
        }
        if (name == profileFile) {
            // The profile, with the times it was made and written.
            auto fields = [](const std::string& file) {
                const auto text = Moravel::Util::ExtensionMethod::DecodeFromBase64(file);
                const auto json = engine::JsonParser::Parse(text.value_or(""), "profile");
                engine::Json j = json.ok ? json.value : engine::Json();
                if (j.is_object()) {
                    j.erase("createTime");
                    j.erase("updateTime");
                }
                return j;
            };
            EXPECT_TRUE(fields(text).is_object());
            EXPECT_EQ(fields(it->second), fields(text));
        } else if (name.rfind("sdk_", 0) == 0 || name.rfind("analytics_", 0) == 0) {
            // Lines carry the wall-clock time: the same calls, line for line.
            EXPECT_EQ(std::count(it->second.begin(), it->second.end(), '\n'), std::count(text.begin(), text.end(), '\n'))
                << name;
        } else {
            EXPECT_EQ(it->second, text) << name;
        }
    }
    // The log without the renderer's set-up line (said before the app filters the log).
    auto played = [](std::string log) {
        std::string out;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("[RenderSystem]", 0) != 0) out += line + "\n";
        }
        return out;
    };
    EXPECT_NE(played(Read(root / "alone.log")).find("Level Clear 2"), std::string::npos);
    EXPECT_EQ(played(Read(root / "alone.log")), played(Read(root / "in-process.log")));
    const std::string out = Read(root / "alone.out");
    const auto result = engine::JsonParser::Parse(out.substr(out.rfind('{')), "stdout");
    ASSERT_TRUE(result.ok) << out;
    EXPECT_EQ(result.value["outcome"], "success");
    const auto record = engine::JsonParser::ParseFile((root / "alone.rec").string());
    ASSERT_TRUE(record.ok) << record.error;
    EXPECT_EQ(record.value["hash"], result.value["stateHash"]);
}

// A lone autoplay makes no web request and codes no picture, so it starts without libcurl,
// SDL_image or libcrypto and what they pull in; a screenshot run opens the picture codecs when it
// writes the PNG. (The dynamic loader's own trace says what a process loads.)
TEST_F(RunOutcome, ALoneAutoplayLoadsNoLibraryItDoesNotUse) {
    const auto loaded = [&](const std::string& name, const std::string& args) {
        const fs::path data = root / name;
        fs::create_directories(data);
        const fs::path trace = root / (name + ".trace");
        const std::string command = "LD_DEBUG=files " + std::string(PEGFALL_BINARY) + args + " --data-dir " +
                                    data.string() + " > /dev/null 2> " + trace.string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(trace);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string autoplay = loaded("autoplay", " autoplay --level 0 --aim angle:0");
    ASSERT_NE(autoplay.find("file=libSDL2-2.0.so.0"), std::string::npos) << "no loader trace";
    for (const char* library : {"file=libcurl", "file=libSDL2_image", "file=libcrypto", "file=libssl"}) {
        EXPECT_EQ(autoplay.find(library), std::string::npos) << library;
    }
    const std::string shot = loaded("shot", " --scene GameScene --screenshot " + (root / "shot.png").string() + " --at 0.5");
    EXPECT_NE(shot.find("file=libSDL2_image"), std::string::npos);
    EXPECT_EQ(shot.find("file=libcurl"), std::string::npos);
    EXPECT_TRUE(fs::exists(root / "shot.png"));
}

}  // namespace

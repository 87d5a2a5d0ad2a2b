// What a run tells its caller: a scene that did not load is a failed run, and autoplay's JSON
// says whether what it played was saved, whatever bytes the log quotes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "tests/app/AppRunTest.h"
#include "app/GameApp.h"
#include "engine/core/Debug.h"
#include "engine/storage/Json.h"
#include "engine/storage/SettingsStore.h"
#include "game/metagame/profile/User.h"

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

}  // namespace

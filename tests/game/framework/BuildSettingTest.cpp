#include <gtest/gtest.h>
#include <stdlib.h>

#include "FrameworkTestSupport.h"
#include "engine/storage/Resources.h"
#include "game/framework/buildtools/BuildSetting.h"

using Moravel::BuildTools::BuildSetting;

namespace {
// Packed resources in a fresh folder, so each test controls the asset.
class BuildSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("PEGFALL_DEV");
        std::filesystem::create_directories(folder.path + "/Moravel");
        engine::Resources::SetRoot(folder.path);
        BuildSetting::Unload();
        BuildSetting::SetDevOverride(std::nullopt);
    }
    void TearDown() override {
        unsetenv("PEGFALL_DEV");
        BuildSetting::Unload();
        BuildSetting::SetDevOverride(std::nullopt);
        engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
    }
    void WriteAsset(const std::string& json) {
        frameworktest::WriteFile(folder.path + "/Moravel/BuildSetting.json", json);
        engine::Resources::ClearCache();
    }
    frameworktest::TempDataFolder folder;
    frameworktest::LogCapture log;
};
}  // namespace

TEST_F(BuildSettingTest, LoadsOnceOnFirstReadAndKeepsTheValues) {
    WriteAsset(R"({"_dev":true,"_url":"https://static.example/","_code":"pegfall","_adjust":"tok","_developer":"U1"})");
    EXPECT_TRUE(BuildSetting::IS_DEV());
    EXPECT_EQ(BuildSetting::FIREBASE_URL(), "https://static.example/");
    EXPECT_EQ(BuildSetting::CODE(), "pegfall");
    EXPECT_EQ(BuildSetting::ADJUST_KEY(), "tok");
    EXPECT_EQ(BuildSetting::DEVELOPER(), "U1");
    WriteAsset(R"({"_dev":false,"_code":"other"})");
    EXPECT_TRUE(BuildSetting::IS_DEV());  // constant for the run
    EXPECT_EQ(BuildSetting::CODE(), "pegfall");
    EXPECT_EQ(&BuildSetting::singleton(), &BuildSetting::singleton());
    BuildSetting::Unload();  // released: the next read loads again
    EXPECT_FALSE(BuildSetting::IS_DEV());
    EXPECT_EQ(BuildSetting::CODE(), "other");
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(BuildSettingTest, MissingOrBrokenAssetIsAnErrorAndAReleaseBuild) {
    EXPECT_FALSE(BuildSetting::IS_DEV());
    EXPECT_EQ(BuildSetting::FIREBASE_URL(), "");
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Moravel/BuildSetting"));
    BuildSetting::Unload();
    WriteAsset(R"({"_dev":true,)");
    EXPECT_FALSE(BuildSetting::IS_DEV());
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "line 1"));  // the parse position reaches the log
}

TEST_F(BuildSettingTest, TheAssetAloneDecidesAndTheEnvironmentCannotTurnItIntoADevBuild) {
    WriteAsset(R"({"_dev":false})");
    setenv("PEGFALL_DEV", "1", 1);  // once a run-time switch; now ignored
    EXPECT_FALSE(BuildSetting::IS_DEV());
    BuildSetting::Unload();
    WriteAsset(R"({"_dev":true})");
    EXPECT_TRUE(BuildSetting::IS_DEV());
    BuildSetting::SetDevOverride(false);  // tests may still run either kind
    EXPECT_FALSE(BuildSetting::IS_DEV());
}

TEST(ShippedBuildSetting, IsTheKindOfBuildThatWasConfigured) {
    engine::Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
    BuildSetting::Unload();
    EXPECT_EQ(BuildSetting::IS_DEV(), static_cast<bool>(PEGFALL_DEV_BUILD_CONFIGURED));
    EXPECT_EQ(BuildSetting::CODE(), "pegfall");
    BuildSetting::Unload();
}

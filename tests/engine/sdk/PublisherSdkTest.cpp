/*
 * Checks where publisher SDK calls end up. With nothing installed they go to the desktop object,
 * which appends a JSON line per call to a file in the persistent data folder; an installed
 * recorder takes them instead. Each test works in a fresh temporary folder, and the fixture
 * restores the data path and the instance, both shared by the whole process.
 */
#include "engine/sdk/PublisherSdk.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/sdk/DesktopPublisherSdk.h"
#include "engine/sdk/PublisherSdkRecorder.h"

namespace engine {
namespace {

class PublisherSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pegfall-publisher-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        previous = Application::persistentDataPath();
        Application::SetPersistentDataPath(dir);
        PublisherSdk::SetInstance(nullptr);
    }
    void TearDown() override {
        // Done first, as a recorder installed by the test was local to its body and no longer
        // exists.
        PublisherSdk::SetInstance(nullptr);
        Application::SetPersistentDataPath(previous);
        // With an error code remove_all reports failure without throwing, so a folder that cannot
        // be removed does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A missing file gives an empty list, which the tests use as proof that nothing was written. A
    // line that is not JSON makes parse throw and so fails the test.
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(DesktopPublisherSdk::FilePath());
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    std::string dir;
    std::string previous;
};

TEST_F(PublisherSdkTest, TheDesktopStandInWritesOneLinePerCallInTheDataFolder) {
    EXPECT_EQ(&PublisherSdk::Instance(), &PublisherSdk::Desktop());
    PublisherSdk::Initialize();
    PublisherSdk::Initialize();
    EXPECT_EQ(std::filesystem::path(DesktopPublisherSdk::FilePath()).parent_path(), std::filesystem::path(dir));
    const auto lines = Lines();
    // The second call is not swallowed as a repeat: two calls, two lines.
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& l : lines) {
        // The default makes a missing key show up as a failed comparison instead of an exception.
        EXPECT_EQ(l.value("call", ""), "Initialize");
        EXPECT_TRUE(l.contains("frame") && l.contains("gameTime"));
    }
}

TEST_F(PublisherSdkTest, AnInstalledSdkTakesTheCallsUntilRemoved) {
    PublisherSdkRecorder recorder;
    PublisherSdk::SetInstance(&recorder);
    PublisherSdk::Initialize();
    EXPECT_EQ(recorder.initializeFrames().size(), 1u);
    EXPECT_TRUE(Lines().empty());  // nothing reached the desktop file
    PublisherSdk::SetInstance(nullptr);
    PublisherSdk::Initialize();
    EXPECT_EQ(recorder.initializeFrames().size(), 1u);
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(PublisherSdkTest, AnUnwritableFolderIsReportedOnceAndNothingBreaks) {
    // A regular file in place of the folder makes opening fail whatever rights the user running
    // the tests has.
    const auto file = std::filesystem::path(dir) / "not-a-folder";
    std::ofstream(file) << "x";
    Application::SetPersistentDataPath(file.string());  // a file where the folder should be
    int warnings = 0;
    const int id = Debug::AddListener([&](const std::string& m, const std::string&, LogType) {
        if (m.find("[DesktopPublisherSdk]") != std::string::npos) ++warnings;
    });
    Debug::SetEchoToStderr(false);
    PublisherSdk::Initialize();
    PublisherSdk::Initialize();
    Debug::SetEchoToStderr(true);
    Debug::RemoveListener(id);
    // Both calls fail to write, but only the first may say so; the second must return quietly.
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace engine

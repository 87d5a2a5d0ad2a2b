// The command line tried as a new user would: screenshots with and without a time, a missing
// assets folder, and what each says and returns.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/Debug.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture2D.h"

namespace pegfall {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder for saves and pictures, and runs the whole game in this
// process. Screenshot results and the log echo are static engine state that outlives a GameApp, so
// both are set on the way in and put back on the way out.
class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so it needs a writable buffer. The pointer it
        // returns is into that buffer, and folder copies the text before the buffer goes.
        std::string pattern = (fs::temp_directory_path() / "pegfall-run-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        engine::Screenshot::Reset();
        // With the echo off, the captured stderr is not filled with log lines; one test below
        // counts its lines.
        engine::Debug::SetEchoToStderr(false);
    }
    void TearDown() override {
        engine::Screenshot::Reset();
        engine::Debug::SetEchoToStderr(true);
        // The overload with an error code does not throw for a failed removal, so clean-up cannot
        // fail the test.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    CommandLine Headless(double seconds) const {
        CommandLine cl;
        cl.headless = true;
        cl.seconds = seconds;
        cl.dataDir = (fs::path(folder) / "data").string();
        cl.assetsDir = PEGFALL_SOURCE_ASSETS;
        return cl;
    }

    /// Runs the game; its exit code, with what it wrote to stderr in `err`.
    int Run(const CommandLine& cl, std::string& err) {
        ::testing::internal::CaptureStderr();
        // The GameApp is a temporary and is destroyed at the end of this statement, so anything it
        // writes while shutting down is still captured.
        const int code = GameApp(cl).Run();
        err = ::testing::internal::GetCapturedStderr();
        return code;
    }

    std::string folder;
};

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(GameRun, AScreenshotWithoutATimeIsTheLastFrameOfTheRun) {
    // screenshotAt stays unset, so the picture must come from the end of the run, at 2.0 s give or
    // take 0.02 s.
    CommandLine cl = Headless(2.0);
    cl.screenshotFile = (fs::path(folder) / "last.png").string();
    std::string err;
    ASSERT_EQ(Run(cl, err), 0) << err;
    engine::Texture2D picture;
    ASSERT_TRUE(picture.LoadFile(cl.screenshotFile));
    ASSERT_FALSE(engine::Screenshot::results().empty());
    EXPECT_NEAR(engine::Screenshot::results().back().capturedAt, 2.0, 0.02);
    // The board is drawn, not a black frame: many colours on the picture.
    std::set<uint32_t> colours;
    // Packs each pixel into one 24-bit key, red in the top byte, so the size of the set is the
    // number of different colours.
    for (const engine::Color& c : picture.GetPixels()) {
        colours.insert((static_cast<uint32_t>(c.r * 255) << 16) | (static_cast<uint32_t>(c.g * 255) << 8) |
                       static_cast<uint32_t>(c.b * 255));
    }
    EXPECT_GT(colours.size(), 20u);
}

TEST_F(GameRun, AScreenshotThatWasNotWrittenIsAnError) {
    struct Case {
        const char* name;
        std::string file;
        std::optional<double> at;
        const char* says;
    };
    // The first case asks for 5.0 s in a run of 1.0 s, so the moment never comes. The second sets
    // no time and fails on writing instead.
    const Case cases[] = {
        {"time never reached", (fs::path(folder) / "late.png").string(), 5.0, "was not taken"},
        {"unwritable path", (fs::path(folder) / "file-not-folder" / "x.png").string(), std::nullopt, "could not be written"},
    };
    // A plain file stands where the second case needs a folder. That blocks the write for every
    // user, which folder permissions would not do for root.
    std::ofstream(fs::path(folder) / "file-not-folder") << "x";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the static results, so without this the second would start with what the
        // first left.
        engine::Screenshot::Reset();
        CommandLine cl = Headless(1.0);
        cl.screenshotFile = c.file;
        cl.screenshotAt = c.at;
        std::string err;
        EXPECT_EQ(Run(cl, err), 1);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(c.file));
    }
}

TEST_F(GameRun, AMissingOrEmptyAssetsFolderIsSaidOnceWithItsPath) {
    // Only "empty" is created; "missing" must stay absent so that the loop tries both situations
    // and expects the same single line.
    fs::create_directories(fs::path(folder) / "empty");
    for (const std::string& assets : {(fs::path(folder) / "missing").string(), (fs::path(folder) / "empty").string()}) {
        SCOPED_TRACE(assets);
        CommandLine cl = Headless(1.0);
        cl.assetsDir = assets;
        std::string err;
        EXPECT_EQ(Run(cl, err), 1);
        EXPECT_EQ(Count(err, "not found"), 1) << err;
        EXPECT_NE(err.find(assets), std::string::npos) << err;
        EXPECT_EQ(Count(err, "\n"), 1) << err;  // that one line, nothing else
    }
}

TEST_F(GameRun, ARunWithoutADisplaySaysHowToSeeSomething) {
    const char* display = std::getenv("DISPLAY");
    // Copies the text, since the pointer from getenv may no longer be valid once the variable is
    // unset.
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string savedWayland = wayland ? wayland : "";
    ::unsetenv("WAYLAND_DISPLAY");
    CommandLine cl = Headless(0.1);
    cl.headless = false;  // a window was wanted
    std::string err;
    EXPECT_EQ(Run(cl, err), 0);
    if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
    if (!savedWayland.empty()) ::setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(err.find("--screenshot"), std::string::npos) << err;

    cl.screenshotFile = (fs::path(folder) / "seen.png").string();  // asked for: nothing to say
    EXPECT_EQ(Run(cl, err), 0);
    EXPECT_EQ(err.find("no display"), std::string::npos) << err;
}

}  // namespace
}  // namespace pegfall

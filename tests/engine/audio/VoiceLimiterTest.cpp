/*
 * Checks the rules that hold back repeated sounds and the file log of what was played. The limiter
 * has no clock of its own: the caller passes the time in, so a table of times can walk one limiter
 * through starts, endings and refusals. The log is tried on a real temporary folder, first with
 * its file name blocked and then with a name that is hard to write as JSON.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioFileLog.h"
#include "engine/audio/VoiceLimiter.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

TEST(VoiceLimiter, CountsVoicesUntilTheyEndAndSpacesStarts) {
    // One sound: 2 voices of 0.5 s, at least 0.1 s apart.
    struct Step {
        double now;
        bool starts;
        const char* why;
    };
    const Step steps[] = {
        {0.00, true, "first voice"},
        {0.05, false, "too soon after the first"},
        {0.10, true, "second voice"},
        {0.30, false, "two sounding"},
        {0.50, true, "the first ended at 0.5"},
        {0.55, false, "spacing again"},
        {0.60, false, "second and third sounding"},
        {0.61, true, "the second ended at 0.6"},
    };
    // The steps share one limiter, so their order counts. Voices start at 0.00, 0.10, 0.50 and
    // 0.61 and last 0.5 s, so at 0.62 the last two still sound.
    VoiceLimiter l;
    // Makes room for sounds 0 and 1, which is why id 5 is refused below.
    l.Resize(2);
    for (const Step& s : steps) EXPECT_EQ(l.TryStart(0, s.now, 0.5, 2, 0.1), s.starts) << s.why << " at " << s.now;
    EXPECT_EQ(l.Sounding(0, 0.62), 2);
    EXPECT_EQ(l.Sounding(1, 0.62), 0) << "sounds are counted apart";
    EXPECT_TRUE(l.TryStart(1, 0.62, 0.5, 2, 0.1));
    l.Clear();
    EXPECT_EQ(l.Sounding(0, 0.62), 0);
    EXPECT_FALSE(l.TryStart(5, 0.0, 0.5, 2, 0.0)) << "unknown sound";
    EXPECT_FALSE(l.TryStart(0, 1.0, 0.5, 0, 0.0)) << "no voices allowed";
}

TEST(AudioFileLog, AnUnwritableFolderWarnsOnceAndABadNameIsStillValidJson) {
    const auto dir = std::filesystem::temp_directory_path() / ("pegfall-audiolog-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sounds.jsonl");  // a folder where the file should be
    Application::SetPersistentDataPath(dir.string());
    int warnings = 0;
    Debug::SetEchoToStderr(false);
    const int id = Debug::AddListener([&](const std::string& m, const std::string&, LogType) {
        if (m.find("[AudioFileLog]") != std::string::npos) ++warnings;
    });
    {
        AudioFileLog log;
        for (int i = 0; i < 3; ++i) {
            log.Add(AudioFileLog::Quote("pin"), "effects", 1.0, 60, 0.5f, 1.0f, false);
            log.Flush();
        }
    }
    // Read after the log is destroyed, since it also writes when it goes. Three failed flushes and
    // that last one may give a single warning.
    EXPECT_EQ(warnings, 1);

    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        AudioFileLog log;
        // Nine bytes with one that is not valid UTF-8 and a quote that needs escaping.
        log.Add(AudioFileLog::Quote(std::string("bad\xff\"name", 9)), "ui", 2.0, 120, 1.0f, 1.0f, true);
    }  // written when the log goes
    std::ifstream in(dir / "sounds.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto j = nlohmann::json::parse(line);
    // Just the part before the bad byte is compared, which leaves open what is written in its
    // place.
    EXPECT_EQ(j["sound"].get<std::string>().substr(0, 3), "bad");
    EXPECT_TRUE(j["loop"].get<bool>());
    Debug::RemoveListener(id);
    Debug::SetEchoToStderr(true);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine

// Batch mode plays many runs in one process and keeps what does not change between them (parsed
// scene and template files, the sound recipes, the type registry): each run must still come out
// exactly as the same run played alone in a process of its own, whatever ran before it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/Json.h"
#include "tests/app/AppRunTest.h"

namespace pegfall {
namespace {

namespace fs = std::filesystem;
using engine::Json;

class AutoplayBatch : public pegfall::testing::AppRunTest {
protected:
    /// Every line the command prints on stdout, each parsed as JSON.
    static std::vector<Json> RunLines(const std::string& args) {
        const std::string command = std::string(PEGFALL_BINARY) + " " + args + " 2>/dev/null";
        std::vector<Json> lines;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return lines;
        std::string text;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
        ::pclose(pipe);
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            const engine::JsonParseResult r = engine::JsonParser::Parse(text.substr(start, end - start), "stdout");
            if (r.ok && r.value.is_object()) lines.push_back(r.value);
        }
        return lines;
    }
};

TEST_F(AutoplayBatch, EachRunComesOutAsTheSameRunPlayedAlone) {
    struct Run {
        int level;
        bool cpi;
        const char* aim;
        unsigned seed;
    };
    // Normal and CPI maps, every kind of aim with its own seed; the first run again
    // last, after everything else has been played in the same process.
    const Run runs[] = {
        {0, false, "angle:0", 1}, {4, false, "sweep", 1},   {9, false, "random", 7},
        {1, true, "angle:-20", 3}, {2, false, "swipe:1.5", 2}, {0, false, "angle:0", 1},
    };
    Json batch = Json::array();
    for (const Run& r : runs) {
        batch.push_back({{"level", r.level}, {"cpi", r.cpi}, {"aim", r.aim}, {"seed", r.seed}});
    }
    const fs::path file = root / "batch.json";
    std::ofstream(file) << engine::DumpJson(batch);

    const std::vector<Json> together = RunLines("autoplay --batch " + file.string());
    ASSERT_EQ(together.size(), std::size(runs));
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        const Run& r = runs[i];
        const fs::path data = root / ("alone-" + std::to_string(i));
        fs::create_directories(data);
        const std::string args = "autoplay --level " + std::to_string(r.level) + (r.cpi ? " --cpi" : "") + " --aim " +
                                 r.aim + " --seed " + std::to_string(r.seed) + " --data-dir " + data.string();
        const std::vector<Json> alone = RunLines(args);
        ASSERT_EQ(alone.size(), 1u) << args;

        Json inBatch = together[i];
        EXPECT_EQ(inBatch["run"], i);
        EXPECT_TRUE(inBatch["completed"].get<bool>()) << engine::DumpJson(inBatch);
        for (const char* batchOnly : {"run", "seed", "completed"}) inBatch.erase(batchOnly);
        EXPECT_EQ(inBatch["stateHash"], alone[0]["stateHash"]) << args;
        EXPECT_EQ(inBatch, alone[0]) << args;
    }
    EXPECT_EQ(together.front()["stateHash"], together.back()["stateHash"]);
}

}  // namespace
}  // namespace pegfall

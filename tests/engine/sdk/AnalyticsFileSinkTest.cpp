// The desktop analytics file: one JSON object per line, whatever bytes the parameters hold.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/sdk/AnalyticsFileSink.h"
#include "engine/storage/Json.h"

namespace {

TEST(AnalyticsFileSink, WritesParametersThatAreNotUtf8AsValidJsonLines) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pegfall-sink-XXXXXX").string();
    // mkdtemp writes the folder's final name over the X characters, so it needs a string it can
    // modify.
    const std::string dir = mkdtemp(pattern.data());
    // Set before the first Add, so that the sink's file lands in the temporary folder.
    engine::Application::SetPersistentDataPath(dir);
    engine::AnalyticsFileSink sink;
    engine::AnalyticsCall call;
    call.service = "firebase";
    call.call = "LogEvent";
    // 0xff never occurs in UTF-8, and the 0xc3 below opens a two-byte sequence that breaks off:
    // one wrong byte and one cut-off character.
    call.event = "level_\xff";
    call.parameters.push_back(engine::AnalyticsParameter::Text("nick", "a\xc3"));
    call.parameters.push_back(engine::AnalyticsParameter::Integer("value", 3));
    ASSERT_NO_THROW(sink.Add(call));
    ASSERT_NO_THROW(sink.Add(call));
    // The sink is still alive, so both lines must have reached the file by the time Add returned.
    std::ifstream in(engine::AnalyticsFileSink::FilePath("firebase"));
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        const auto r = engine::JsonParser::Parse(line, "analytics_firebase.jsonl");
        ASSERT_TRUE(r.ok) << r.error;
        // The bytes ef bf bd are U+FFFD, the replacement character, which stands in for the bad
        // byte while the text before it is kept.
        EXPECT_EQ(r.value["event"], "level_\xef\xbf\xbd");
        EXPECT_EQ(r.value["parameters"][0]["value"], "a\xef\xbf\xbd");
        EXPECT_EQ(r.value["parameters"][1]["value"], 3);
    }
    EXPECT_EQ(lines, 2);
    std::filesystem::remove_all(dir);
}

}  // namespace

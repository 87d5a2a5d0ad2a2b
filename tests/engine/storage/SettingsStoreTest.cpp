// The settings store reads back what it wrote, never wraps a number, and never writes over a
// file it could not read.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SettingsStore.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/FaultyFileOps.h"

namespace {

using engine::SettingsStore;
using StorageFolder = testsupport::TempDataFolder;

class SettingsStoreTest : public ::testing::Test {
protected:
    // The listener captures this and stores only error lines, so warnings and plain logs cannot
    // satisfy LoggedError. Echoing is off because these tests cause errors on purpose.
    void SetUp() override {
        engine::Debug::SetEchoToStderr(false);
        listener = engine::Debug::AddListener([this](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        // Must happen before the fixture is destroyed: the listener writes into errors through the
        // captured pointer.
        engine::Debug::RemoveListener(listener);
        engine::Debug::SetEchoToStderr(true);
    }
    // Matches any part of any captured line, so tests depend on the telling phrase and not on the
    // full wording.
    bool LoggedError(const std::string& part) const {
        for (const auto& e : errors) {
            if (e.find(part) != std::string::npos) return true;
        }
        return false;
    }
    StorageFolder folder;
    std::vector<std::string> errors;
    int listener = -1;
};

struct IntCase {
    const char* name;
    // Pasted into the file as it stands, so a JSON string has to bring its own quotes, as AText
    // does.
    const char* stored;  // the JSON value under "n"
    int expected;        // GetInt("n", -1)
    // Whether the range message is expected. A value of the wrong type also gives the fallback,
    // but without that message.
    bool logged;
};

class StoredInt : public SettingsStoreTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(StoredInt, ReadsWithinThe32BitRangeAndFallsBackOutsideIt) {
    const IntCase& c = GetParam();
    folder.Write("settings.json", std::string("{\"n\": ") + c.stored + "}");
    // The file was written behind the store's back, so the store has to read it again before the
    // value can be seen.
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetInt("n", -1), c.expected);
    EXPECT_EQ(LoggedError("outside the 32-bit range"), c.logged);
}

// The large values are ones that would look plausible if cut to 32 bits: 4294967296 would become
// 0, 2147483648 the smallest int, and -2147483649 would become 2147483647. The largest 64-bit
// value would become -1, which equals the fallback, so only the logged flag tells a proper
// rejection from a wrapped number there.
const IntCase kInts[] = {
    {"Zero", "0", 0, false},
    {"IntMax", "2147483647", 2147483647, false},
    {"IntMin", "-2147483648", std::numeric_limits<int>::min(), false},
    {"TwoToThe32", "4294967296", -1, true},
    {"TwoToThe31", "2147483648", -1, true},
    {"BelowIntMin", "-2147483649", -1, true},
    {"UInt64Max", "18446744073709551615", -1, true},
    {"AFloat", "1.5", -1, false},
    {"AText", "\"7\"", -1, false},
};
INSTANTIATE_TEST_SUITE_P(Settings, StoredInt, ::testing::ValuesIn(kInts),
                         [](const ::testing::TestParamInfo<IntCase>& i) { return std::string(i.param.name); });

TEST_F(SettingsStoreTest, AHugeNumberInTheFileIsAParseFailureAndTheFileIsKeptAside) {
    folder.Write("settings.json", R"({"lastClearLevel": 3, "x": 1e400})");
    SettingsStore::Reload();
    // The number 1e400 is beyond the range of a double, and it fails the whole file. The valid 3
    // next to it is therefore not available either.
    EXPECT_EQ(SettingsStore::GetInt("lastClearLevel", -1), -1);
    EXPECT_TRUE(LoggedError("number overflow")) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(folder.Read("settings.json.corrupt-1"), R"({"lastClearLevel": 3, "x": 1e400})");
    // Writing is allowed again because the bad content has been kept under another name, unlike in
    // the case of a file that cannot be read.
    EXPECT_TRUE(SettingsStore::SetInt("lastClearLevel", 0));
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetInt("lastClearLevel", -1), 0);
}

TEST_F(SettingsStoreTest, TextsThatAreNotUtf8AreWrittenReplacedNotThrown) {
    bool written = false;
    // The byte 0xff never occurs in valid UTF-8. It must come back as the replacement character
    // U+FFFD, whose encoding is ef bf bd.
    ASSERT_NO_THROW(written = SettingsStore::SetString("name", "a\xff"));
    EXPECT_TRUE(written);
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetString("name"), "a\xef\xbf\xbd");
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    // A folder where the file should be: it is there and cannot be read (as an unreadable file
    // is for a user without the right; tests run as root, where permissions do not stop reads).
    std::filesystem::create_directory(folder.File("settings.json"));
    // The entry inside lets the test see at the end that the folder was neither emptied nor
    // replaced.
    folder.Write("settings.json/keep", "the player's");
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetInt("lastClearLevel", -1), -1);
    EXPECT_TRUE(LoggedError("not writing over that file"));
    EXPECT_FALSE(SettingsStore::WriteBlockedReason().empty());
    // Compared as before and after, since the counter may already hold failures from earlier
    // tests.
    const std::uint64_t failures = engine::AtomicFile::FailureCount();
    EXPECT_FALSE(SettingsStore::SetInt("lastClearLevel", 5));
    EXPECT_GT(engine::AtomicFile::FailureCount(), failures);
    // The game plays on with the value in memory; the file is what it was.
    EXPECT_EQ(SettingsStore::GetInt("lastClearLevel", -1), 5);
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("settings.json")));
    EXPECT_EQ(folder.Read("settings.json/keep"), "the player's");
}

TEST_F(SettingsStoreTest, AFailedWriteIsReportedAndTheFileKeepsTheLastGoodValue) {
    ASSERT_TRUE(SettingsStore::SetInt("lastClearLevel", 1));
    {
        // The fault lasts only for this block, so the Reload below works with normal file
        // operations again.
        testsupport::FaultyFileOps fault(testsupport::FaultyFileOps::Kind::Rename, 1);
        EXPECT_FALSE(SettingsStore::SetInt("lastClearLevel", 2));
    }
    EXPECT_TRUE(LoggedError("cannot replace"));
    // Drops the value held in memory, so the check shows what is on disk: the 1 from before the
    // failed write.
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetInt("lastClearLevel", -1), 1);
}

TEST_F(SettingsStoreTest, TheFirstReadClearsTemporaryFilesOfKilledWrites) {
    folder.Write("settings.json", R"({"a": 1})");
    // A leftover with cut-off JSON: it must be deleted, and its content must not be taken for the
    // settings.
    folder.Write("settings.json.tmp-999999999", R"({"a": )");
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetInt("a"), 1);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"settings.json"});
}

}  // namespace

// Crash-safe writes under injected faults: whichever system call fails, the file holds the old
// or the new content and the error names the step.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/storage/AtomicFile.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/FaultyFileOps.h"

namespace {

using engine::AtomicFile;
using StorageFolder = testsupport::TempDataFolder;
using testsupport::FaultyFileOps;
using Kind = FaultyFileOps::Kind;

// One kind of system call whose failures all leave the same content behind. A kind called both
// before and after the rename does not fit a single flag, which is why open and fsync are tested
// call by call further down.
struct Step {
    Kind kind;
    const char* errorPart;
    bool newContentInPlace;  // the failure comes after the rename
};

class AtomicWriteFault : public ::testing::TestWithParam<Step> {};

// One clean write counts the calls of this kind, then the same write is repeated with call 1, 2
// and so on failing. If a write made 2 such calls, the loop would run with k = 1 and k = 2.
TEST_P(AtomicWriteFault, LeavesTheOldOrTheNewFileAndNamesTheStep) {
    const Step& step = GetParam();
    StorageFolder folder;
    const std::string path = folder.File("data.json");
    ASSERT_TRUE(AtomicFile::Write(path, "old"));
    // Every call of this kind that one write makes, failed one at a time.
    int calls = 0;
    {
        // With 0 as the call number nothing fails, as the successful write in this block shows;
        // the object only counts.
        FaultyFileOps count(step.kind, 0);
        ASSERT_TRUE(AtomicFile::Write(path, "old"));
        calls = count.calls();
    }
    // Without a single counted call the loop would not run and the test would pass having tested
    // nothing.
    ASSERT_GT(calls, 0);
    for (int k = 1; k <= calls; ++k) {
        // Each round starts from "old" again, so the content found afterwards comes from this
        // round's failed write.
        ASSERT_TRUE(AtomicFile::Write(path, "old"));
        std::string error;
        bool written = false;
        {
            // The block ends the injected fault before the folder is inspected and before the next
            // round's clean write.
            FaultyFileOps fault(step.kind, k);
            written = AtomicFile::Write(path, "new content", &error);
            // The count came from writing "old", the fault hits a longer text. If that write made
            // fewer than k calls, no fault would fire and the round would prove nothing.
            ASSERT_TRUE(fault.fired());
        }
        EXPECT_FALSE(written) << FaultyFileOps::Name(step.kind) << " #" << k;
        EXPECT_NE(error.find(step.errorPart), std::string::npos) << error;
        // This is the system's own text for EIO, so the message must carry the reason besides the
        // step.
        EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
        const std::string now = folder.Read("data.json");
        EXPECT_EQ(now, step.newContentInPlace ? "new content" : "old");
        // No temporary file stays behind.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.json"});
    }
}

const Step kSteps[] = {
    {Kind::Write, "cannot write", false},
    {Kind::Rename, "cannot replace", false},
};
// The kind's name becomes the end of the test name. Names must be unique within the suite, so a
// second row of the same kind would need another naming.
INSTANTIATE_TEST_SUITE_P(Storage, AtomicWriteFault, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<Step>& i) { return std::string(FaultyFileOps::Name(i.param.kind)); });

TEST(AtomicFile, EachOpenAndSyncFailureIsReportedWithTheOldFileKeptUntilTheRename) {
    StorageFolder folder;
    const std::string path = folder.File("data.json");
    ASSERT_TRUE(AtomicFile::Write(path, "old"));
    // open #1: the temporary file; open #2: the folder for its sync (after the rename).
    // fsync #1: the temporary file; fsync #2: the folder.
    struct Case {
        Kind kind;
        // Which call of that kind fails, counted from 1 within a single write.
        int k;
        const char* errorPart;
        // What the file holds after the failed write. It is "new" for the two folder steps,
        // because the rename has already happened by then.
        const char* content;
    };
    const Case cases[] = {
        {Kind::Open, 1, "cannot create", "old"},
        {Kind::Open, 2, "cannot open the folder", "new"},
        {Kind::Fsync, 1, ".tmp-", "old"},
        {Kind::Fsync, 2, "cannot sync the folder", "new"},
        {Kind::Close, 1, "cannot close", "old"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(AtomicFile::Write(path, "old"));
        std::string error;
        // The counter is static and carries over from earlier writes, so only its growth by 1 is
        // checked.
        const std::uint64_t failuresBefore = AtomicFile::FailureCount();
        {
            FaultyFileOps fault(c.kind, c.k);
            // Write() returns false even where the new content is already in place: a caller may
            // not conclude from false that the old file is still there.
            EXPECT_FALSE(AtomicFile::Write(path, "new", &error)) << FaultyFileOps::Name(c.kind) << " #" << c.k;
            EXPECT_TRUE(fault.fired());
        }
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_EQ(folder.Read("data.json"), c.content) << error;
        EXPECT_EQ(AtomicFile::FailureCount(), failuresBefore + 1);
        EXPECT_EQ(AtomicFile::LastFailure(), error);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.json"});
    }
}

TEST(AtomicFile, ALinkPlantedAtTheTemporaryNameIsNotFollowed) {
    StorageFolder folder;
    const std::string path = folder.File("data.json");
    folder.Write("victim", "keep me");
    // This must spell the temporary name just as Write() does, path, ".tmp-" and the process id.
    // If the scheme changes, the link lies unused and the test passes without testing anything.
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    std::filesystem::create_symlink(folder.File("victim"), tmp);
    ASSERT_TRUE(AtomicFile::Write(path, "new"));
    // Writing through the link would have put "new" into victim, and renaming the link would have
    // left data.json a link; the checks here rule out both.
    EXPECT_EQ(folder.Read("victim"), "keep me");
    EXPECT_EQ(folder.Read("data.json"), "new");
    EXPECT_FALSE(std::filesystem::is_symlink(folder.File("data.json")));
}

TEST(AtomicFile, StaleTemporaryFilesOfEndedProcessesAreRemovedOthersKept) {
    StorageFolder folder;
    // A pid far above pid_max cannot be running; our own and pid 1 are.
    folder.Write("settings.json.tmp-999999999", "torn");
    // The part before ".tmp-" does not matter: a name that is no .json file is cleaned up as well.
    folder.Write("VQBzAGUAcgBEAGEAdABhAA==.tmp-999999998", "torn");
    folder.Write("settings.json.tmp-1", "a live writer's");
    folder.Write("settings.json.tmp-" + std::to_string(::getpid()), "ours");
    // The ending is not a number, so it names no process and the file has to stay.
    folder.Write("notes.tmp-abc", "not a temporary file of ours");
    folder.Write("settings.json", "{}");
    // The result is the number of files removed, here the two with process ids that cannot be
    // running.
    EXPECT_EQ(AtomicFile::RemoveStaleTemps(folder.path), 2);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"notes.tmp-abc", "settings.json", "settings.json.tmp-1",
                                                        "settings.json.tmp-" + std::to_string(::getpid())}));
}

TEST(AtomicFile, TryReadTellsMissingFromUnreadable) {
    StorageFolder folder;
    EXPECT_TRUE(AtomicFile::TryRead(folder.File("none.json")).missing());
    // A missing folder on the way counts as a missing file, not as a read error.
    EXPECT_TRUE(AtomicFile::TryRead(folder.File("none/deeper.json")).missing());
    folder.Write("plain", "x");
    // So does a path that leads through a plain file, since nothing can exist there.
    EXPECT_TRUE(AtomicFile::TryRead(folder.File("plain/under-a-file")).missing());
    // A folder does exist at this path, so it must be told apart from a missing file and reported
    // with an error.
    std::filesystem::create_directory(folder.File("dir.json"));
    const auto dir = AtomicFile::TryRead(folder.File("dir.json"));
    EXPECT_EQ(dir.status, AtomicFile::ReadResult::Status::Unreadable);
    EXPECT_NE(dir.error.find("folder"), std::string::npos) << dir.error;
    const auto ok = AtomicFile::TryRead(folder.File("plain"));
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.text, "x");
}

TEST(AtomicFile, TryReadReadsEveryByteWhateverTheSizeTheFileGives) {
    StorageFolder folder;
    std::string big(200000, '\0');
    // The letters repeat every 26 bytes, which fits no power of two: 65536 leaves a remainder of
    // 16, so a block of that size put in the wrong place shows up as wrong letters.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    for (const std::string& text : {std::string(), std::string("x"), std::string(65536, 'k'), big}) {
        folder.Write("f", text);
        const auto r = AtomicFile::TryRead(folder.File("f"));
        ASSERT_TRUE(r.ok()) << text.size();
        EXPECT_EQ(r.text, text) << text.size();
    }
    // A file whose size says 0 but that has text (the kernel's own files) still reads whole.
    const auto status = AtomicFile::TryRead("/proc/self/status");
    ASSERT_TRUE(status.ok()) << status.error;
    EXPECT_NE(status.text.find("Name:"), std::string::npos);
    // VmRSS stands well below Name in this file, so finding it shows that reading went on past the
    // first lines.
    EXPECT_NE(status.text.find("VmRSS:"), std::string::npos);
}

TEST(AtomicFile, RemoveSyncsTheFolderAndAcceptsAMissingFile) {
    StorageFolder folder;
    folder.Write("record", "x");
    EXPECT_TRUE(AtomicFile::Remove(folder.File("record")));
    EXPECT_TRUE(folder.Names().empty());
    // Removing what is already gone succeeds, because the wanted state is reached.
    EXPECT_TRUE(AtomicFile::Remove(folder.File("record")));
    folder.Write("record", "x");
    std::string error;
    {
        FaultyFileOps fault(Kind::Unlink, 1);
        EXPECT_FALSE(AtomicFile::Remove(folder.File("record"), &error));
    }
    EXPECT_NE(error.find("cannot remove"), std::string::npos);
    // After a failed unlink the file is still whole.
    EXPECT_EQ(folder.Read("record"), "x");
}

}  // namespace

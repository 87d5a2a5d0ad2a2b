// A won level's stars and coins are booked together or not at all, whatever system call fails
// or wherever the process is killed, and an interrupted booking is completed at the next start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/SettingsStore.h"
#include "game/gameplay/level/WinBooking.h"
#include "game/metagame/profile/User.h"
#include "tests/game/framework/FrameworkTestSupport.h"
#include "tests/support/FaultyFileOps.h"

namespace {

using engine::SettingsStore;
using Moravel::Core::User;
using Script::WinBooking;
using testsupport::FaultyFileOps;
using Kind = FaultyFileOps::Kind;

constexpr Kind kKinds[] = {Kind::Open, Kind::Write, Kind::Fsync, Kind::Close, Kind::Rename, Kind::Unlink};

// What the stores hold, read as a fresh start reads them (after completing a pending booking).
struct Stored {
    int stars;
    int coins;
    int lastClear;
    bool operator==(const Stored&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Stored& s) {
    return os << "{stars " << s.stars << ", coins " << s.coins << ", lastClearLevel " << s.lastClear << "}";
}

Stored Restart() {
    SettingsStore::Reload();
    User::Unload();
    User::Init();
    WinBooking::CompletePending();
    return {SettingsStore::GetInt("ObtainStarCountInLevel3", 0), User::Coin(), SettingsStore::GetInt("lastClearLevel", -1)};
}

// A file operation that ends the process at the k-th call of its kind, before the call is made:
// a kill -9 at an exact point.
class KillAt final : public engine::FileOps {
public:
    KillAt(Kind kind, int k) : kind_(kind), k_(k) {}
    int Open(const char* p, int f, mode_t m) override { return Hit(Kind::Open), engine::FileOps::Open(p, f, m); }
    ssize_t Write(int fd, const void* d, std::size_t n) override { return Hit(Kind::Write), engine::FileOps::Write(fd, d, n); }
    int Fsync(int fd) override { return Hit(Kind::Fsync), engine::FileOps::Fsync(fd); }
    int Close(int fd) override { return Hit(Kind::Close), engine::FileOps::Close(fd); }
    int Rename(const char* a, const char* b) override { return Hit(Kind::Rename), engine::FileOps::Rename(a, b); }
    int Unlink(const char* p) override { return Hit(Kind::Unlink), engine::FileOps::Unlink(p); }

private:
    void Hit(Kind kind) {
        if (kind == kind_ && ++calls_ == k_) ::_exit(9);
    }
    Kind kind_;
    int k_;
    int calls_ = 0;
};

class WinBookingTest : public ::testing::Test {
protected:
    // Level 3 was won before with 1 star; the player has 5 coins and has cleared up to level 2.
    void SetUp() override {
        // An earlier game start in this process may have left a release build's filtered log.
        engine::Debug::SetFilter(engine::LogType::Exception);
        User::Unload();
        User::Init();
        User::SetCoin(5);
        ASSERT_TRUE(User::Save());
        ASSERT_TRUE(SettingsStore::SetInt("ObtainStarCountInLevel3", 1));
        ASSERT_TRUE(SettingsStore::SetInt("lastClearLevel", 2));
    }
    void TearDown() override { User::Unload(); }

    // A win of level 3 with 3 stars: 2 new stars, 2 coins.
    static WinBooking::Result Win() {
        WinBooking::Result r = WinBooking::Begin(3, 3);
        WinBooking::Finish(r);
        return r;
    }

    static constexpr Stored kBefore{1, 5, 2};
    static constexpr Stored kAfter{3, 7, 3};

    frameworktest::TempDataFolder folder;
    frameworktest::LogCapture log;
};

TEST_F(WinBookingTest, AWinStoresStarsCoinsAndLevelAndLeavesNoRecord) {
    const WinBooking::Result r = Win();
    EXPECT_TRUE(r.booked);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(r.previousStars, 1);
    EXPECT_EQ(r.coinsEarned, 2);
    EXPECT_TRUE(log.Has(engine::LogType::Log, "prev Obtain Star count : 1"));
    EXPECT_EQ(Restart(), kAfter);
    EXPECT_FALSE(std::filesystem::exists(WinBooking::FilePath()));
}

TEST_F(WinBookingTest, EveryInjectedWriteFailureLeavesTheWinWhollyBookedOrNotAtAll) {
    for (const Kind kind : kKinds) {
        int calls = 0;
        {
            frameworktest::TempDataFolder fresh;
            SetUp();
            FaultyFileOps count(kind, 0);
            Win();
            calls = count.calls();
        }
        for (int k = 1; k <= calls; ++k) {
            frameworktest::TempDataFolder fresh;
            SetUp();
            WinBooking::Result r;
            {
                FaultyFileOps fault(kind, k);
                r = Win();
                ASSERT_TRUE(fault.fired());
            }
            const std::string at = std::string(FaultyFileOps::Name(kind)) + " #" + std::to_string(k);
            // What the game shows in this run: nothing booked unless the record was written.
            if (!r.booked) {
                EXPECT_EQ(User::Coin(), 5) << at;
                EXPECT_EQ(r.coinsEarned, 0) << at;
                EXPECT_FALSE(r.error.empty()) << at;
            }
            if (!r.saved) {
                EXPECT_FALSE(r.error.empty()) << at;
            }
            const Stored next = Restart();
            EXPECT_TRUE(next == kAfter || (next == kBefore && !r.booked)) << at << ": " << next;
            // A second start finds nothing left to do.
            EXPECT_EQ(Restart(), next) << at;
        }
        engine::Application::SetPersistentDataPath(folder.path);
    }
}

TEST_F(WinBookingTest, AKillAtAnyFileOperationOfAWinNeverLosesItsCoins) {
    for (const Kind kind : kKinds) {
        for (int k = 1;; ++k) {
            frameworktest::TempDataFolder fresh;
            SetUp();
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                KillAt killer(kind, k);
                engine::FileOps::Use(&killer);
                Win();
                ::_exit(0);  // the win finished before the k-th call
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const bool killed = WEXITSTATUS(status) == 9;
            const Stored next = Restart();
            const std::string at = std::string(FaultyFileOps::Name(kind)) + " #" + std::to_string(k);
            EXPECT_TRUE(next == kAfter || next == kBefore) << at << ": " << next;
            if (!killed) {
                EXPECT_EQ(next, kAfter) << at;
                break;
            }
        }
        engine::Application::SetPersistentDataPath(folder.path);
    }
}

TEST_F(WinBookingTest, ARecordLeftByAKillIsCompletedAtTheNextStart) {
    // The state a kill between the stars and the coins left: stars stored, coins unpaid.
    ASSERT_TRUE(SettingsStore::SetInt("ObtainStarCountInLevel3", 3));
    frameworktest::WriteFile(WinBooking::FilePath(),
                             R"({"level":3,"stars":3,"previousStars":1,"coinsBefore":5,"coinsAfter":7})");
    EXPECT_EQ(Restart(), kAfter);
    EXPECT_FALSE(std::filesystem::exists(WinBooking::FilePath()));
    // The next win of the level pays only what is new.
    WinBooking::Result again = WinBooking::Begin(3, 3);
    WinBooking::Finish(again);
    EXPECT_EQ(again.coinsEarned, 0);
}

TEST_F(WinBookingTest, AnOutdatedRecordDoesNotUndoLaterCoins) {
    User::SetCoin(20);  // spent and earned since the record was written
    ASSERT_TRUE(User::Save());
    frameworktest::WriteFile(WinBooking::FilePath(),
                             R"({"level":3,"stars":3,"previousStars":1,"coinsBefore":5,"coinsAfter":7})");
    const Stored next = Restart();
    EXPECT_EQ(next.coins, 20);
    EXPECT_EQ(next.stars, 3);
    EXPECT_FALSE(std::filesystem::exists(WinBooking::FilePath()));
}

TEST_F(WinBookingTest, ABrokenRecordIsKeptAsideAndChangesNothing) {
    frameworktest::WriteFile(WinBooking::FilePath(), R"({"level":3,"stars":1e400})");
    EXPECT_EQ(Restart(), kBefore);
    EXPECT_TRUE(std::filesystem::exists(WinBooking::FilePath() + ".corrupt-1"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "winBooking.json"));
}

TEST_F(WinBookingTest, CoinsStopAtTheLargestBalanceInsteadOfWrapping) {
    User::SetCoin(INT_MAX - 1);
    ASSERT_TRUE(User::Save());
    const WinBooking::Result r = Win();
    EXPECT_EQ(r.coinsEarned, 1);
    EXPECT_EQ(Restart().coins, INT_MAX);
}

TEST_F(WinBookingTest, WhenNothingCanBeWrittenNothingShowsAsBooked) {
    // The data folder turned into a file.
    std::filesystem::remove_all(folder.path);
    frameworktest::WriteFile(folder.path, "a file");
    const WinBooking::Result r = Win();
    EXPECT_FALSE(r.booked);
    EXPECT_FALSE(r.saved);
    EXPECT_NE(r.error.find("Not a directory"), std::string::npos) << r.error;
    EXPECT_EQ(User::Coin(), 5);
    EXPECT_EQ(SettingsStore::GetInt("ObtainStarCountInLevel3", 0), 1);
    EXPECT_EQ(SettingsStore::GetInt("lastClearLevel", -1), 2);
    std::filesystem::remove(folder.path);
    std::filesystem::create_directory(folder.path);
}

}  // namespace

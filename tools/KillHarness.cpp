// Kills a child process that books wins and saves the profile and the settings in a loop, at
// random moments, and checks after every kill that each file loads as its old or its new
// version (never torn), that the next start completes what the kill interrupted, that nothing
// was rolled back and that every booked star was paid in coins.
//
//   pegfall_kill_harness [--trials N] [--seed S] [--max-delay-us U] [--dir DIR] [--naive]
//
// --naive makes the child write its files in place (truncate, then write in small pieces), the
// way the crash-safe writes avoid; the harness must then see torn files, which shows that it
// can. Prints one JSON line with the counts; exit status 0 when the run showed what it should.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/FileOps.h"
#include "engine/storage/Json.h"
#include "engine/storage/SettingsStore.h"
#include "game/framework/core/ExtensionMethod.h"
#include "game/gameplay/level/WinBooking.h"
#include "game/metagame/profile/User.h"
#include "game/metagame/profile/UserData.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using Moravel::Core::User;
using Script::WinBooking;

// The stars the child wins level n with, so the coins that must be paid are known.
int StarsFor(int level) { return 1 + level % 3; }

std::string StarKey(int level) { return "ObtainStarCountInLevel" + std::to_string(level); }

// Writes in place: the temporary file of a crash-safe write is the target itself, opened with
// truncation, filled a few bytes per call, and the rename does nothing.
class InPlaceFileOps final : public engine::FileOps {
public:
    int Open(const char* path, int flags, mode_t mode) override {
        std::string p(path);
        const auto at = p.rfind(".tmp-");
        if (at != std::string::npos) {
            p.resize(at);
            return engine::FileOps::Open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        }
        return engine::FileOps::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        return engine::FileOps::Write(fd, data, size < 16 ? size : 16);
    }
    int Fsync(int) override { return 0; }
    int Rename(const char* from, const char* to) override {
        (void)from;
        (void)to;
        return 0;
    }
    int Unlink(const char* path) override {
        return std::strstr(path, ".tmp-") ? 0 : engine::FileOps::Unlink(path);
    }
};

// The next start of the game: the stores read again and an interrupted booking completed.
void StartGame(const std::string& dir) {
    engine::Application::SetPersistentDataPath(dir);
    SettingsStore::Reload();
    User::Unload();
    User::Init();
    WinBooking::CompletePending();
}

[[noreturn]] void Child(const std::string& dir, bool naive) {
    static InPlaceFileOps inPlace;
    if (naive) engine::FileOps::Use(&inPlace);
    engine::Debug::SetEchoToStderr(false);
    StartGame(dir);
    for (;;) {
        const int level = SettingsStore::GetInt("lastClearLevel", -1) + 1;
        WinBooking::Result r = WinBooking::Begin(level, StarsFor(level));
        WinBooking::Finish(r);
        if (!r.saved) ::_exit(3);
        // Between wins the player changes the skin and a switch, as the shop and pause panel do.
        User::SetSkin(level % 7);
        if (!User::Save()) ::_exit(4);
        if (!SettingsStore::SetInt("isHapticOn", level % 2)) ::_exit(5);
    }
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Whether each file present parses whole, as the game reads it.
int TornFiles(const std::string& dir, std::string& which) {
    int torn = 0;
    const fs::path settings = fs::path(dir) / "settings.json";
    if (fs::exists(settings)) {
        const auto r = engine::JsonParser::Parse(ReadFile(settings), "settings.json");
        if (!r.ok || !r.value.is_object()) ++torn, which += " settings.json";
    }
    const fs::path record = fs::path(dir) / WinBooking::kFileName;
    if (fs::exists(record)) {
        const auto r = engine::JsonParser::Parse(ReadFile(record), WinBooking::kFileName);
        if (!r.ok || !r.value.is_object()) ++torn, which += " winBooking.json";
    }
    const fs::path profile = fs::path(dir) / Moravel::Core::ExtensionMethod::EncodeToBase64(Moravel::Core::UserData::kFileName);
    if (fs::exists(profile)) {
        std::string why;
        const auto text = Moravel::Core::ExtensionMethod::DecodeFromBase64(ReadFile(profile), &why);
        const auto r = text ? engine::JsonParser::Parse(*text, "profile") : engine::JsonParseResult{};
        if (!r.ok || !r.value.is_object()) ++torn, which += " profile";
    }
    return torn;
}

struct Options {
    int trials = 100;
    uint64_t seed = 1;
    int maxDelayUs = 20000;
    std::string dir;
    bool naive = false;
};

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--naive") {
            o.naive = true;
        } else if (a == "--trials" && hasValue) {
            o.trials = std::atoi(argv[++i]);
        } else if (a == "--seed" && hasValue) {
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--max-delay-us" && hasValue) {
            o.maxDelayUs = std::atoi(argv[++i]);
        } else if (a == "--dir" && hasValue) {
            o.dir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: pegfall_kill_harness [--trials N] [--seed S] [--max-delay-us U] [--dir DIR] [--naive]\n");
            return false;
        }
    }
    return o.trials > 0 && o.maxDelayUs > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) return 2;
    bool ownDir = false;
    if (o.dir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "pegfall-kill-XXXXXX").string();
        o.dir = mkdtemp(pattern.data());
        ownDir = true;
    }
    fs::create_directories(o.dir);
    engine::Debug::SetEchoToStderr(false);

    std::mt19937_64 rng(o.seed);
    std::uniform_int_distribution<int> delay(0, o.maxDelayUs);
    int torn = 0, lostCoins = 0, rolledBack = 0, wrongStars = 0, childFailures = 0, resets = 0;
    int lastClear = -1, coins = 0;
    std::string firstProblem;
    auto problem = [&](const std::string& what) {
        if (firstProblem.empty()) firstProblem = what;
    };

    for (int trial = 1; trial <= o.trials; ++trial) {
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) Child(o.dir, o.naive);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            ++childFailures;
            problem("trial " + std::to_string(trial) + ": the child ended by itself with status " + std::to_string(status));
        }

        // The files as the kill left them.
        std::string which;
        const int tornNow = TornFiles(o.dir, which);
        if (tornNow > 0) {
            torn += tornNow;
            problem("trial " + std::to_string(trial) + ": torn" + which);
            if (o.naive) {
                // Nothing sensible can be checked on top of a torn file: start over.
                fs::remove_all(o.dir);
                fs::create_directories(o.dir);
                lastClear = -1;
                coins = 0;
                ++resets;
                continue;
            }
        }

        // The next start, then what it must find.
        StartGame(o.dir);
        const int nowClear = SettingsStore::GetInt("lastClearLevel", -1);
        const int nowCoins = User::Coin();
        int owed = 0;
        for (int n = 0; n <= nowClear; ++n) {
            owed += StarsFor(n);
            if (SettingsStore::GetInt(StarKey(n), 0) != StarsFor(n)) {
                ++wrongStars;
                problem("trial " + std::to_string(trial) + ": level " + std::to_string(n) + " has " +
                        std::to_string(SettingsStore::GetInt(StarKey(n), 0)) + " stars stored");
                break;
            }
        }
        if (nowCoins < owed) {
            ++lostCoins;
            problem("trial " + std::to_string(trial) + ": " + std::to_string(nowCoins) + " coins for " +
                    std::to_string(owed) + " stars won");
        }
        if (nowClear < lastClear || nowCoins < coins) {
            ++rolledBack;
            problem("trial " + std::to_string(trial) + ": rolled back from level " + std::to_string(lastClear) + " / " +
                    std::to_string(coins) + " coins to " + std::to_string(nowClear) + " / " + std::to_string(nowCoins));
        }
        lastClear = nowClear;
        coins = nowCoins;
    }

    std::printf(
        "{\"trials\":%d,\"mode\":\"%s\",\"winsBooked\":%d,\"coins\":%d,\"tornFiles\":%d,\"lostCoins\":%d,"
        "\"rolledBack\":%d,\"wrongStars\":%d,\"childFailures\":%d,\"restarts\":%d%s%s%s}\n",
        o.trials, o.naive ? "in-place" : "crash-safe", lastClear + 1, coins, torn, lostCoins, rolledBack, wrongStars,
        childFailures, resets, firstProblem.empty() ? "" : ",\"first\":\"", engine::ValidUtf8(firstProblem).c_str(),
        firstProblem.empty() ? "" : "\"");
    User::Unload();
    if (ownDir) fs::remove_all(o.dir);
    if (o.naive) return torn > 0 ? 0 : 1;  // the harness must see what in-place writes do
    return torn + lostCoins + rolledBack + wrongStars + childFailures == 0 ? 0 : 1;
}

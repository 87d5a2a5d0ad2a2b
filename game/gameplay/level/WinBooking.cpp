/*
 * Books a won level so that an interruption between two writes can be repaired. Begin works out
 * the final stars and coins, writes them to a record file and applies them to the settings store
 * and the profile; Finish then raises the last cleared level and removes the record. The caller
 * may act between the two calls while the old level is still stored. CompletePending takes a
 * leftover record through the same apply and finish steps, so the record is the only state carried
 * from one start to the next.
 */
#include "game/gameplay/level/WinBooking.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Json.h"
#include "engine/storage/SettingsStore.h"
#include "game/metagame/profile/User.h"

using engine::Debug;
using engine::SettingsStore;
using Moravel::Core::User;

namespace Script {

namespace {

// PegfallManager reads and writes its progress under this same key, so the two spellings must stay
// equal.
constexpr const char* kLastClearLevelKey = "lastClearLevel";

// Level 7 gives "ObtainStarCountInLevel7". Changing the prefix would cut players off from the
// stars already stored.
std::string StarKey(int level) { return "ObtainStarCountInLevel" + std::to_string(level); }

// What every store holds once the booking is done, and what the profile held before it (to
// tell an unpaid booking from a paid one, and both from a record that is out of date).
struct Record {
    int level = 0;
    int stars = 0;
    int previousStars = 0;
    int coinsBefore = 0;
    int coinsAfter = 0;
};

// The member names must match those FromJson asks for; a record left by an earlier start is read
// back through them.
engine::Json ToJson(const Record& r) {
    engine::Json j = engine::Json::object();
    j["level"] = r.level;
    j["stars"] = r.stars;
    j["previousStars"] = r.previousStars;
    j["coinsBefore"] = r.coinsBefore;
    j["coinsAfter"] = r.coinsAfter;
    return j;
}

// Accepts only whole numbers that fit an int and leaves out untouched otherwise, so a damaged
// value is refused instead of being cut down to a wrong one.
bool ReadInt(const engine::Json& j, const char* key, int& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    // An unsigned value is capped before the cast: 2^63 would otherwise turn negative, while
    // capped it stays too large and fails the range check below.
    const std::int64_t v = it->is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                           it->get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))
                                                     : it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

// All five values are required. A failure can leave r partly filled, so the caller must drop it.
bool FromJson(const engine::Json& j, Record& r) {
    return j.is_object() && ReadInt(j, "level", r.level) && ReadInt(j, "stars", r.stars) &&
           ReadInt(j, "previousStars", r.previousStars) && ReadInt(j, "coinsBefore", r.coinsBefore) &&
           ReadInt(j, "coinsAfter", r.coinsAfter);
}

// Stores the stars and pays the coins of the record; true when both stores were written.
bool ApplyStarsAndCoins(const Record& r, std::string& error) {
    bool ok = true;
    const std::string key = StarKey(r.level);
    // GetInt gives 0 for a missing key as well, so HasKey makes sure that a win with 0 stars is
    // stored too.
    if (SettingsStore::GetInt(key, 0) != r.stars || !SettingsStore::HasKey(key)) {
        if (!SettingsStore::SetInt(key, r.stars)) {
            ok = false;
            error = "the stars of level " + std::to_string(r.level) + " were not saved";
        }
    }
    // The balance tells whether the coins were paid. With 100 before and 102 after, a balance of
    // 100 is raised to 102, 102 is left alone, and 90 means the player has moved on, so it is left
    // with a warning and does not count as a failure.
    const int coins = User::Coin();
    if (coins == r.coinsBefore && r.coinsAfter != r.coinsBefore) {
        User::SetCoin(r.coinsAfter);
    } else if (coins != r.coinsAfter && coins != r.coinsBefore) {
        // The balance moved on since the record was written (its removal failed earlier and
        // the player spent or earned since): paying again would undo that.
        Debug::LogWarning("[WinBooking] the coins of level " + std::to_string(r.level) + " were already settled (" +
                          std::to_string(coins) + " now); leaving them");
    }
    // Saved even when the stars failed, so one bad store does not hold back the other; both
    // reasons are then joined in error.
    if (!User::Save()) {
        ok = false;
        error += (error.empty() ? "" : "; ") + std::string("the profile was not saved: ") + User::LastSaveError();
    }
    return ok;
}

}  // namespace

std::string WinBooking::FilePath() {
    return (std::filesystem::path(engine::Application::persistentDataPath()) / kFileName).string();
}

WinBooking::Result WinBooking::Begin(int level, int stars) {
    Result result;
    result.level = level;
    result.stars = stars;
    result.previousStars = SettingsStore::GetInt(StarKey(level), 0);
    Debug::Log("prev Obtain Star count : " + std::to_string(result.previousStars));
    // Only the improvement is paid: 1 star stored and 3 now earn 2 coins, and a result no better
    // than the stored one earns 0.
    const int earned = std::clamp(stars - result.previousStars, 0, 3);

    User::Init();
    Record record;
    record.level = level;
    record.stars = stars;
    record.previousStars = result.previousStars;
    record.coinsBefore = User::Coin();
    // Compares before adding, because the sum itself could overflow an int. One below the limit
    // with 2 earned stops at the limit.
    record.coinsAfter = record.coinsBefore > std::numeric_limits<int>::max() - earned ? std::numeric_limits<int>::max()
                                                                                      : record.coinsBefore + earned;

    // The settings store keeps nothing in this run once its file could not be read; a record
    // it could not complete would only pretend the win was booked.
    if (const std::string blocked = SettingsStore::WriteBlockedReason(); !blocked.empty()) {
        result.error = "the win was not booked: " + blocked;
        Debug::LogError("[WinBooking] " + result.error);
        return result;
    }
    std::string error;
    // The record has to be on disk before either store changes; without it an interrupted booking
    // could not be recognised at the next start.
    if (!engine::AtomicFile::Write(FilePath(), engine::DumpJson(ToJson(record)), &error)) {
        result.error = "the win was not booked: " + error;
        Debug::LogError("[WinBooking] " + result.error);
        return result;
    }
    // From here the win counts as booked even if a store fails, since the record allows it to be
    // completed later.
    result.booked = true;
    // Taken from the two balances and not from earned, so it shows what was really added when the
    // balance hits its limit.
    result.coinsEarned = record.coinsAfter - record.coinsBefore;
    result.saved = ApplyStarsAndCoins(record, error);
    if (!result.saved) {
        result.error = error + "; the booking is completed at the next start";
        Debug::LogError("[WinBooking] " + result.error);
    }
    return result;
}

// Does nothing for a booking whose record was never written. A failure here clears saved, which
// keeps the record.
void WinBooking::Finish(Result& booking) {
    if (!booking.booked) return;
    // The stored level only rises, so replaying level 3 after clearing 8 leaves 8. The default of
    // -1 lets level 0 count as progress.
    if (SettingsStore::GetInt(kLastClearLevelKey, -1) < booking.level &&
        !SettingsStore::SetInt(kLastClearLevelKey, booking.level)) {
        booking.saved = false;
        booking.error += (booking.error.empty() ? "" : "; ") + std::string("\"lastClearLevel\" was not saved");
        Debug::LogError("[WinBooking] \"lastClearLevel\" was not saved; the booking is completed at the next start");
    }
    if (!booking.saved) return;  // the record stays for the next start
    std::string error;
    if (!engine::AtomicFile::Remove(FilePath(), &error)) {
        Debug::LogWarning("[WinBooking] " + error + "; it is checked again at the next start");
    }
}

void WinBooking::CompletePending() {
    const std::string path = FilePath();
    const engine::AtomicFile::ReadResult file = engine::AtomicFile::TryRead(path);
    // No record is the normal case: the last booking was finished.
    if (file.missing()) return;
    // A file that cannot be read stays where it is, so a later start can try again.
    if (!file.ok()) {
        Debug::LogError("[WinBooking] " + file.error + "; an interrupted win booking may be waiting there");
        return;
    }
    const engine::JsonParseResult parsed = engine::JsonParser::Parse(file.text, path);
    Record record;
    if (!parsed.ok || !FromJson(parsed.value, record)) {
        // A file with unusable content is moved aside, so it is kept for inspection but not taken
        // for a pending booking again.
        const std::string aside = engine::AtomicFile::SetAside(path);
        Debug::LogError("[WinBooking] " + (parsed.ok ? path + ": not a booking record" : parsed.error) + "; kept it as " +
                        (aside.empty() ? std::string("(could not move it)") : aside));
        return;
    }
    User::Init();
    std::string error;
    Result booking;
    booking.booked = true;
    booking.level = record.level;
    booking.stars = record.stars;
    booking.saved = ApplyStarsAndCoins(record, error);
    booking.error = error;
    Debug::Log("[WinBooking] completed the interrupted booking of level " + std::to_string(record.level) + " (" +
               std::to_string(record.stars) + " stars, coins " + std::to_string(record.coinsAfter) + ")");
    // Runs even when a store failed: the level is still raised, and the record stays because saved
    // is false.
    Finish(booking);
}

}  // namespace Script

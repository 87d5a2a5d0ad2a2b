#pragma once
#include <string>

namespace Script {

/// Books a won level across the two stores it touches: the stars and "lastClearLevel" in the
/// settings store, the coins in the profile. A kill between those writes must not leave the
/// stars booked and the coins unpaid, so a booking record ("winBooking.json" in the persistent
/// data folder) is written first, in one crash-safe write, with the values every store must end
/// with; the stores are then written and the record removed. A record found at start
/// (CompletePending) belongs to a booking that a kill or a failed write interrupted and is
/// completed then. Every step sets absolute values, so completing a booking twice is harmless.
///
/// When the record itself cannot be written nothing is booked: no store and nothing in memory
/// changes, and the result says why.
class WinBooking {
public:
    static constexpr const char* kFileName = "winBooking.json";

    struct Result {
        /// The booking record was written: the win is booked now or, after a failed store
        /// write, at the next start.
        bool booked = false;
        /// Every store was written.
        bool saved = false;
        int level = 0;
        int stars = 0;
        int previousStars = 0;
        int coinsEarned = 0;
        std::string error;
    };

    /// Stars and coins of a win of progression index `level` with `stars` stars: logs the stars
    /// stored before ("prev Obtain Star count : {0}"), writes the record, stores the stars and
    /// pays the newly earned stars (0 to 3) as coins (the balance stops at the largest integer),
    /// then saves the profile.
    static Result Begin(int level, int stars);
    /// The rest of a booking that Begin started: raises "lastClearLevel" to the level when it
    /// is below, then removes the record once every store was written.
    static void Finish(Result& booking);

    /// Completes the booking that a kill interrupted, if its record is there. Called at start,
    /// before the stored progress is read. Logs what it did.
    static void CompletePending();

    /// The record's path.
    static std::string FilePath();
};

}  // namespace Script

#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "game/framework/util/RecordFields.h"

namespace Moravel::Core {

/// The player's profile record, stored as one file in the persistent data folder: the name is
/// the Base64 of "UserData" (VQBzAGUAcgBEAGEAdABhAA==), the content the Base64 (UTF-16LE) of
/// the compact JSON of the 16 members below, in this order.
class UserData {
public:
    /// Skin arrays start with this many entries (skin ids 0 to 100).
    static constexpr int kSkinSlots = 101;

    int color = -1;
    int skin = -1;  ///< chosen cup skin id; -1 = none yet
    int item = -1;  ///< chosen ball skin id; -1 = none yet
    int coin = 0;   ///< never negative
    int key = 0;    ///< never negative
    int stage = 1;
    int adimpressionCount = 0;
    std::string nick_name;
    std::string country = "US";
    std::string createTime;  ///< local time the record was made (en-US text)
    std::string updateTime;  ///< local time of the last write (en-US text)
    std::vector<int> skin_piece_cnt = std::vector<int>(kSkinSlots, 0);
    std::vector<bool> skin_unlock = std::vector<bool>(kSkinSlots, false);
    std::vector<bool> skin_find = std::vector<bool>(kSkinSlots, false);
    bool is_country_unlocked = false;
    bool is_reward_shown = false;

    /// Not stored: set when the profile file exists but could not be read at all. The record is
    /// then a default one kept in memory only, and SaveToLocal refuses to write over the file.
    std::string saveBlocked;

    /// A new record with the defaults above; createTime is now.
    UserData();

    /// The stored record, or a new default one written at once when there is no usable file.
    /// A file that exists but is not valid Base64, UTF-16 text or a JSON object of this shape is
    /// kept aside (renamed, never deleted) and logged as an error before the default is made.
    /// Members missing from a stored object keep their defaults.
    static UserData LoadFromLocal();
    /// Sets updateTime to now and writes the record. False when the write failed or is blocked.
    bool SaveToLocal();

    /// The compact JSON text of the record (what SaveToLocal encodes).
    std::string ToJson() const;

    /// The current local time as en-US general date-time text (12/20/2026 3:23:27 PM).
    static std::string NowText();
    /// `t` as en-US general date-time text: M/d/yyyy h:mm:ss AM|PM.
    static std::string FormatTime(const std::tm& t);

    static const Util::RecordFields<UserData>& Fields();

    /// The file name before encoding.
    static constexpr const char* kFileName = "UserData";
};

}  // namespace Moravel::Core

#pragma once
#include <functional>
#include <string>

#include "game/metagame/profile/UserData.h"

namespace Moravel::Core {

/// The player's profile: coins, chosen cup and ball skins, per-skin progress and flags. One
/// record per installation, loaded once by Init and written by Save only when something changed
/// (crash-safe, see UserData). All static; main thread only.
///
/// Every property and operation but Init, IsInitialize and Save needs the profile loaded; used
/// before Init, it logs an error and loads the profile first.
class User {
public:
    using UserData = Core::UserData;

    /// Loads the profile if it is not loaded yet (a first start creates and writes the file).
    /// From then on the profile is also saved whenever the application goes to the background.
    static void Init();
    static bool IsInitialize();
    /// Writes the profile when it changed since the last write. When the write fails the
    /// record stays marked as changed, so the next Save tries again. False when a write was
    /// needed and failed (LastSaveError says why).
    static bool Save();
    /// Why the last failed Save failed, or empty.
    static std::string LastSaveError();

    /// Coin balance. Setting stores the value (a negative one as 0), marks the profile changed
    /// and calls RefreshCoinHud when set (also when the value did not change).
    static int Coin();
    static void SetCoin(int value);
    /// General counter; a negative value is stored as 0.
    static int Key();
    static void SetKey(int value);
    static int Stage();
    static void SetStage(int value);
    static std::string NickName();
    static void SetNickName(const std::string& value);
    static std::string Country();
    static void SetCountry(const std::string& value);
    /// Chosen cup skin id (-1: none yet).
    static int Skin();
    static void SetSkin(int value);
    /// Chosen ball skin id (-1: none yet).
    static int Item();
    static void SetItem(int value);
    static bool IsCountryUnlocked();
    static void SetIsCountryUnlocked(bool value);
    static int Color();
    static void SetColor(int value);
    static int AdImpressionCount();
    static void SetAdImpressionCount(int value);
    static bool IsRewardShown();
    static void SetIsRewardShown(bool value);

    /// Per-skin reads: the entry when the id is inside the array, else 0 / false. Reading
    /// never grows an array.
    static int GetSkinCnt(int skinID);
    static bool IsSkinFound(int skinID);
    static bool IsSkinUnlocked(int skinID);
    /// Adds `val` to the skin's count; an id beyond the end grows the array with 0 entries to
    /// id + 1 first. No upper clamp below the 32-bit range: the sum stops at its ends instead
    /// of wrapping. Ids above MaxSkinId() are refused with a logged error.
    static void IncreaseSkinCnt(int skinID, int val);
    /// Sets the flag; an id at or beyond the end grows the array with false entries first.
    static void SetSkinFound(int skinID);
    static void SetSkinUnlocked(int skinID);
    /// Every existing entry of the unlocked array becomes true (the array does not grow).
    static void SetSkinUnlockedAll();
    /// The largest skin id a write may grow the arrays to: the largest id of the skin table,
    /// but at least kSkinIdCeiling (so a stored or hostile id cannot make the arrays huge).
    static int MaxSkinId();
    static constexpr int kSkinIdCeiling = 1000;
    static constexpr int kSkinIdLimit = 65535;

    /// Called by the Coin setter; the coin HUD registers its refresh here.
    static inline std::function<void()> RefreshCoinHud;

    /// Whether the record changed since the last write.
    static bool IsDirty();
    /// The loaded record (read only), or nullptr before Init.
    static const UserData* Data();
    /// Forgets the record in memory and the HUD callback, as a restart does; the next Init
    /// reads the file again. For tests and tools; the game never calls it.
    static void Unload();

private:
    static UserData& Loaded(const char* operation);
    static bool ValidId(int skinID, const char* operation);
};

}  // namespace Moravel::Core

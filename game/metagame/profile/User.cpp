/*
 * Holds the one player profile in memory and guards access to it. Getters and setters go through
 * Loaded, which loads the record on demand; setters also raise a dirty flag that Save checks
 * before it writes. Changes therefore reach the file only through Save, which Init also ties to
 * the application's pause event. The per-skin arrays grow on demand, within the limit that ValidId
 * enforces.
 */
#include "game/metagame/profile/User.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/storage/AtomicFile.h"
#include "game/framework/statics/DataBase.h"
#include "game/framework/statics/Skin.h"
#include "game/framework/core/Analytics.h"

namespace Moravel::Core {

namespace {

struct UserState {
    std::unique_ptr<UserData> data;
    bool dirty = false;
    std::string lastSaveError;
    int pauseListener = 0;
};

// A function-local static is built on first use, so the state is ready even if other static
// initialisation asks for it.
UserState& S() {
    static UserState s;
    return s;
}

template <class V>
void GrowTo(std::vector<V>& a, int skinID, V fill) {
    // Index skinID needs skinID + 1 entries: id 250 on 101 entries resizes to 251. The cast needs
    // a non-negative id, which callers ensure with ValidId.
    if (static_cast<std::size_t>(skinID) >= a.size()) a.resize(static_cast<std::size_t>(skinID) + 1, fill);
}

}  // namespace

void User::Init() {
    if (S().data) return;
    S().data = std::make_unique<UserData>(UserData::LoadFromLocal());
    S().dirty = false;
    // The counter goes through the normal setter, so each counted impression also marks the
    // profile as changed.
    Analytics::SetAdImpressionCounter([] { SetAdImpressionCount(AdImpressionCount() + 1); });
    // Going to the background may be the last thing the app does: what changed is written then.
    if (S().pauseListener == 0) {
        // An id of 0 stands for no listener, which keeps a repeated Init from adding a second one.
        S().pauseListener = engine::Application::AddPauseListener([](bool paused) {
            if (paused) Save();
        });
    }
}

bool User::IsInitialize() { return S().data != nullptr; }

bool User::Save() {
    // With no profile loaded there is nothing to write, which counts as success.
    if (!S().data) return true;
    if (S().dirty && !S().data->SaveToLocal()) {
        // Keep it dirty: the next Save retries.
        S().lastSaveError = !S().data->saveBlocked.empty() ? S().data->saveBlocked : engine::AtomicFile::LastFailure();
        return false;
    }
    S().dirty = false;
    S().lastSaveError.clear();
    return true;
}

std::string User::LastSaveError() { return S().lastSaveError; }

int User::MaxSkinId() {
    // With a largest table id of 1200 the result is 1200. An id of 70000 is skipped, and if no
    // other id exceeds 1000 the result stays 1000.
    int largest = kSkinIdCeiling;
    // A table id beyond kSkinIdLimit is not trusted to size the arrays either.
    for (const int id : Moravel::Statics::DataBase::GetIds<Moravel::Statics::Skin>()) {
        if (id <= kSkinIdLimit) largest = std::max(largest, id);
    }
    return largest;
}

// The reference points into the state's record and becomes invalid after Unload, so use it at once
// and do not store it. Getter and setter of a property pass the same operation name, so the log
// does not tell them apart.
UserData& User::Loaded(const char* operation) {
    if (!S().data) {
        engine::Debug::LogError(std::string("[Moravel.Core.User.") + operation +
                                "] 프로필이 아직 로드되지 않았습니다. Init 을 먼저 호출해야 합니다. 지금 로드합니다.");
        Init();
    }
    return *S().data;
}

// Called before an array grows, so a bad id neither resizes anything nor marks the profile as
// changed.
bool User::ValidId(int skinID, const char* operation) {
    if (skinID >= 0 && skinID <= MaxSkinId()) return true;
    engine::Debug::LogError(std::string("[Moravel.Core.User.") + operation +
                            "] 잘못된 스킨 id: " + std::to_string(skinID));
    return false;
}

int User::Coin() { return Loaded("Coin").coin; }
void User::SetCoin(int value) {
    UserData& d = Loaded("Coin");
    d.coin = value < 0 ? 0 : value;
    S().dirty = true;
    // Called last, so a HUD that reads Coin in the callback gets the new balance.
    if (RefreshCoinHud) RefreshCoinHud();
}

int User::Key() { return Loaded("Key").key; }
void User::SetKey(int value) {
    Loaded("Key").key = value < 0 ? 0 : value;
    S().dirty = true;
}

int User::Stage() { return Loaded("Stage").stage; }
void User::SetStage(int value) {
    Loaded("Stage").stage = value;
    S().dirty = true;
}

std::string User::NickName() { return Loaded("NickName").nick_name; }
void User::SetNickName(const std::string& value) {
    Loaded("NickName").nick_name = value;
    S().dirty = true;
}

std::string User::Country() { return Loaded("Country").country; }
void User::SetCountry(const std::string& value) {
    Loaded("Country").country = value;
    S().dirty = true;
}

int User::Skin() { return Loaded("Skin").skin; }
// Stores the id without checking its range or whether it is unlocked. Callers unlock first, as
// BallShooter does with its defaults.
void User::SetSkin(int value) {
    Loaded("Skin").skin = value;
    S().dirty = true;
}

int User::Item() { return Loaded("Item").item; }
void User::SetItem(int value) {
    Loaded("Item").item = value;
    S().dirty = true;
}

bool User::IsCountryUnlocked() { return Loaded("IsCountryUnlocked").is_country_unlocked; }
void User::SetIsCountryUnlocked(bool value) {
    Loaded("IsCountryUnlocked").is_country_unlocked = value;
    S().dirty = true;
}

int User::Color() { return Loaded("Color").color; }
void User::SetColor(int value) {
    Loaded("Color").color = value;
    S().dirty = true;
}

int User::AdImpressionCount() { return Loaded("AdImpressionCount").adimpressionCount; }
void User::SetAdImpressionCount(int value) {
    Loaded("AdImpressionCount").adimpressionCount = value;
    S().dirty = true;
}

bool User::IsRewardShown() { return Loaded("IsRewardShown").is_reward_shown; }
void User::SetIsRewardShown(bool value) {
    Loaded("IsRewardShown").is_reward_shown = value;
    S().dirty = true;
}

int User::GetSkinCnt(int skinID) {
    const auto& a = Loaded("GetSkinCnt").skin_piece_cnt;
    // The sign test must come before the cast, which would turn -1 into a huge index. An id beyond
    // the end is a normal case and reads as 0.
    return skinID >= 0 && static_cast<std::size_t>(skinID) < a.size() ? a[static_cast<std::size_t>(skinID)] : 0;
}

bool User::IsSkinFound(int skinID) {
    const auto& a = Loaded("IsSkinFound").skin_find;
    return skinID >= 0 && static_cast<std::size_t>(skinID) < a.size() && a[static_cast<std::size_t>(skinID)];
}

bool User::IsSkinUnlocked(int skinID) {
    const auto& a = Loaded("IsSkinUnlocked").skin_unlock;
    return skinID >= 0 && static_cast<std::size_t>(skinID) < a.size() && a[static_cast<std::size_t>(skinID)];
}

void User::IncreaseSkinCnt(int skinID, int val) {
    auto& a = Loaded("IncreaseSkinCnt").skin_piece_cnt;
    if (!ValidId(skinID, "IncreaseSkinCnt")) return;
    S().dirty = true;
    GrowTo(a, skinID, 0);
    // Taken only after GrowTo, because a resize may move the elements and leave an earlier
    // reference dangling.
    int& entry = a[static_cast<std::size_t>(skinID)];
    // The sum is made in 64 bits, where it cannot overflow: 2147483647 + 5 gives 2147483652 and is
    // clamped back to 2147483647. A negative val is allowed and may take the count below 0.
    entry = static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(entry) + val,
                                                      std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void User::SetSkinFound(int skinID) {
    auto& a = Loaded("SetSkinFound").skin_find;
    if (!ValidId(skinID, "SetSkinFound")) return;
    S().dirty = true;
    GrowTo(a, skinID, false);
    a[static_cast<std::size_t>(skinID)] = true;
}

void User::SetSkinUnlocked(int skinID) {
    auto& a = Loaded("SetSkinUnlocked").skin_unlock;
    if (!ValidId(skinID, "SetSkinUnlocked")) return;
    S().dirty = true;
    // New entries between the old end and this id stay locked; only the id itself is set below.
    GrowTo(a, skinID, false);
    a[static_cast<std::size_t>(skinID)] = true;
}

void User::SetSkinUnlockedAll() {
    auto& a = Loaded("SetSkinUnlockedAll").skin_unlock;
    // Ids beyond the current size still read as locked afterwards, since IsSkinUnlocked returns
    // false for them.
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = true;
    S().dirty = true;
}

bool User::IsDirty() { return S().dirty; }

const UserData* User::Data() { return S().data.get(); }

// Changes not yet saved are dropped, so call Save first if they matter.
void User::Unload() {
    if (S().pauseListener != 0) engine::Application::RemovePauseListener(S().pauseListener);
    S().pauseListener = 0;
    S().data.reset();
    S().dirty = false;
    RefreshCoinHud = nullptr;
    // The counter reads through Loaded, so left in place it would load the profile again at the
    // next impression. Init sets it anew.
    Analytics::SetAdImpressionCounter(nullptr);
}

}  // namespace Moravel::Core

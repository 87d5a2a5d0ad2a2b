// Level maps and progression of PegfallManager: which map is shown, the shared level data of
// the shown map, moving between maps, and booking a won level.
#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/storage/SettingsStore.h"
#include "game/gameplay/chains/Pin.h"
#include "game/gameplay/input/InputManager.h"
#include "game/gameplay/level/LevelMapManager.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/level/WinBooking.h"
#include "game/metagame/profile/User.h"
#include "game/triggers/clear/GameClearCheckerByBallWeight.h"
#include "game/triggers/obstacles/BallObstacleBase.h"

using engine::Debug;
using engine::GameObject;

namespace Script {

namespace {

constexpr const char* kLastClearLevelKey = "lastClearLevel";

void FillChildren(const engine::Handle<GameObject>& parent, std::vector<engine::Handle<GameObject>>& out) {
    if (!parent) return;
    for (engine::Transform* child : parent->transform()->children()) out.emplace_back(child->gameObject());
}

}  // namespace

void PegfallManager::ShowNormalMaps() { SetLevelMaps(false); }

void PegfallManager::ShowCPIMaps() { SetLevelMaps(true); }

void PegfallManager::SetLevelMaps(bool useCpiMaps) {
    onCPITest = useCpiMaps;
    levelMaps.clear();
    const auto& shownParent = useCpiMaps ? cpiTestLevelMapParent : levelMapParent;
    const auto& hiddenParent = useCpiMaps ? levelMapParent : cpiTestLevelMapParent;
    if (hiddenParent) hiddenParent->SetActive(false);
    if (shownParent) shownParent->SetActive(true);
    FillChildren(shownParent, levelMaps);
    if (levelMaps.empty()) {
        Debug::LogError(std::string("[PegfallManager] no level maps under ") +
                        (useCpiMaps ? "cpiTestLevelMapParent" : "levelMapParent"));
        return;
    }

    // The maps repeat in a cycle once the player has won them all.
    const int level = GetLastClearLevel() + 1;
    const int count = static_cast<int>(levelMaps.size());
    const int k = ((level % count) + count) % count;
    for (int i = 0; i < count; ++i) {
        GameObject* map = levelMaps[i].get();
        if (!map) continue;
        if (i == k) {
            map->SetActive(true);
            InitLevelMap(level, map);
        } else {
            map->SetActive(false);
        }
    }
}

int PegfallManager::GetLastClearLevel() {
    const int stored = engine::SettingsStore::GetInt(kLastClearLevelKey, -1);
    const int clamped = std::clamp(stored, -1, kMaxLevelIndex - 1);
    if (clamped != stored) {
        // Said once per value: the screens read this every time they show the level.
        static int reported = -1;
        if (reported != stored) {
            reported = stored;
            Debug::LogError("[PegfallManager] the stored \"lastClearLevel\" " + std::to_string(stored) +
                            " is out of range; taken as " + std::to_string(clamped));
        }
    }
    return clamped;
}

void PegfallManager::SetLastClearLevel(int levelIndex) { engine::SettingsStore::SetInt(kLastClearLevelKey, levelIndex); }

void PegfallManager::InitLevelMap(int levelByTotalPlayCount, GameObject* map) {
    if (!map) return;
    auto* mapManager = map->GetComponent<LevelMapManager>();
    if (!mapManager) {
        Debug::LogError("[PegfallManager.InitLevelMap] the level map has no LevelMapManager: " + map->name);
        return;
    }
    const std::shared_ptr<LevelSettings>& setting = mapManager->setting;
    if (!setting) {
        Debug::LogError("[PegfallManager.InitLevelMap] the LevelMapManager of the level map has no setting: " +
                        map->name);
        return;
    }
    if (globalLevelData) globalLevelData->Init(levelByTotalPlayCount, setting->name());
    mapManager->Init();
    InputManager::levelSettings = setting;
    if (InputManager::Instance) InputManager::Instance->Init();
    if (clearCheckGuage) clearCheckGuage->Init(setting, mapManager->successStar);
    levelSettings = setting;
}

void PegfallManager::ResetBoard(GameObject* map) {
    if (!map) return;
    // Broken obstacles are switched off: look through inactive objects too. A piece that never
    // woke (a pin look of another theme) has nothing to put back yet.
    for (auto* obstacle : map->GetComponentsInChildren<CustomTrigger::BallObstacleBase>(true)) {
        if (obstacle->awoken()) obstacle->Init();
    }
    for (auto* pin : map->GetComponentsInChildren<CustomTrigger::Pin>(true)) {
        if (pin->awoken()) pin->Init();
    }
}

std::tuple<int, GameObject*> PegfallManager::GetCurrentLevelTuple() const {
    for (int i = 0; i < static_cast<int>(levelMaps.size()); ++i) {
        GameObject* map = levelMaps[i].get();
        if (map && map->activeSelf()) return {i, map};
    }
    return {0, nullptr};
}

int PegfallManager::LastShownLevelIndex() const {
    int shown = -1;
    for (int i = 0; i < static_cast<int>(levelMaps.size()); ++i) {
        if (levelMaps[i] && levelMaps[i]->activeSelf()) shown = i;
    }
    return shown;
}

std::tuple<int, GameObject*, GameObject*> PegfallManager::GetPrevLevelTuple() const {
    const int count = static_cast<int>(levelMaps.size());
    if (count == 0) return {0, nullptr, nullptr};
    const int p = LastShownLevelIndex();
    const int target = p <= 0 ? count - 1 : p - 1;
    return {target, p >= 0 ? levelMaps[p].get() : nullptr, levelMaps[target].get()};
}

std::tuple<int, GameObject*, GameObject*> PegfallManager::GetNextLevelTuple() const {
    const int count = static_cast<int>(levelMaps.size());
    if (count == 0) return {0, nullptr, nullptr};
    const int p = LastShownLevelIndex();
    const int target = (p < 0 || p == count - 1) ? 0 : p + 1;
    return {target, p >= 0 ? levelMaps[p].get() : nullptr, levelMaps[target].get()};
}

void PegfallManager::SendSuccessEvent() {
    const int level = globalLevelData ? globalLevelData->currentPlayingLevel : 0;
    const int stars = globalLevelData ? globalLevelData->obtainStarCount : 0;

    // Stars and coins are booked together or not at all (see WinBooking); when nothing could
    // be written the level still counts as won on screen, but nothing shows as booked.
    lastWinBooking = WinBooking::Begin(level, stars);
    Debug::Log("Level Clear " + std::to_string(level));
    // The success screen reads "lastClearLevel" while it handles the event and expects the value
    // from before this win, so the event goes first.
    if (successEvent) successEvent->Raise();
    WinBooking::Finish(lastWinBooking);
}

}  // namespace Script

#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Routines.h"
#include "game/metagame/uiframework/UIMono.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine
class CuteItem;
class PageDots;

/// The skin shop ("SkinShop" scene), opened by the title overlay on its cup or ball page. It
/// lists the page's cute skins on up to two swipeable pages of six, shows the chosen skin as a
/// turning model, lets the player choose any unlocked skin and sells a random unlock: for the
/// price of the remote setting "RANDOM_UNLOCK_COST" a roll of eight spins (3.1 s of game time)
/// lights the locked skins at random, never the same one twice running, then unlocks the last
/// one lit, makes it the chosen skin and opens "NewSkin". With one locked skin left it is
/// unlocked at once. Closing (button or back key) saves the profile and returns to the game.
///
/// The roll's winner is drawn when the coins are paid, and the payment and the unlock are written
/// to the profile together at once, so a roll cut short by the app being killed never costs coins
/// without the skin (or the other way round); the choice is written when the roll ends.
class SkinShop : public Moravel::UI::UIMono {
public:
    std::string TypeName() const override { return "SkinShop"; }

    /// The kind of skin the shop deals in; the names match the skin table's `shop` texts.
    enum class ESHOP { CUP = 0, BALL = 1 };

    enum class IMG { RandomBtn = 0, IconCoin = 1, Max = 2 };
    enum class BTN { Close = 0, Random = 1, Max = 2 };
    enum class TXT { UnlockCost = 0, RandomUnlock = 1, Max = 2 };
    enum class RT { CuteContainer_L = 0, CuteContainer_R = 1, Max = 2 };
    enum class IF { Max = 0 };
    enum class GO { CuteView = 0, Max = 1 };

    /// The page the shop opens on (set by the title view before the scene loads).
    static inline ESHOP shop = ESHOP::CUP;

    static constexpr const char* kSceneName = "SkinShop";
    static constexpr const char* kGameScene = "Release Scene";
    static constexpr const char* kNewSkinScene = "NewSkin";
    static constexpr int kItemsPerPage = 6;
    static constexpr int kSpins = 8;

    /// "CUP" or "BALL".
    static const char* ToString(ESHOP page);
    /// Model template folder of a page ("Prefabs/Cups/" or "Prefabs/New Balls/").
    static std::string ModelFolder(ESHOP page);
    /// Item picture folder of a page ("Sprites/cup/" or "Sprites/ball/").
    static std::string PictureFolder(ESHOP page);
    /// The random-unlock price: the integer of the remote setting, 0 when it is missing or no integer.
    static int Price();

    // Set in the scene.
    engine::Handle<engine::Transform> _skinPivot;
    engine::Handle<engine::Transform> _swordPivot;
    engine::Handle<PageDots> _cuteDots;
    engine::Handle<engine::ScrollRect> _cuteScroll;
    engine::Handle<CuteItem> _cuteItem;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnButtonEvent(int buttonId) override;

    /// A cute item was pressed: an unlocked skin becomes the page's choice (saved on close).
    void OnSelectCuteItem(int id);
    /// For scene bindings of the cool skins: an unlocked skin becomes the page's choice.
    void OnSelectCoolItem(int id);

    // Read by tests and tools.
    const std::vector<engine::Handle<CuteItem>>& cuteItemList() const { return _cuteItemList; }
    const std::vector<engine::Handle<CuteItem>>& gachaTargetList() const { return _gachaTargetList; }
    bool inputLock() const { return _inputLock; }
    /// The item lit by the roll's last spin (none before a roll).
    int rollTarget() const { return rollTarget_; }

    engine::Image* operator[](IMG e) const { return At(m_Img, e); }
    engine::Text* operator[](TXT e) const { return At(m_Txt, e); }
    engine::RectTransform* operator[](RT e) const { return At(m_Rt, e); }
    engine::GameObject* operator[](GO e) const { return At(m_Go, e); }

private:
    ElementCounts Counts() const override;

    void RefreshText();
    void SetItems();
    void RefreshItems();
    void RefreshBtns();
    void RefreshGachaList();
    void SetCuteView();
    void RefreshCurrentSkin(int skinId);
    void ResetScrollPosition();
    void UnlockRandom();
    void ShowNewSkin(int id);
    engine::Routine Co_Scroll(engine::ScrollRect* sr, float e);
    engine::Routine CO_Random(std::vector<int> spins);
    /// The candidate index each of the eight spins lights (one entry, 0, for a single candidate).
    static std::vector<int> DrawSpins(int count);

    /// The profile's choice of this page's kind.
    static int Chosen();
    static void SetChosen(int id);

    std::vector<engine::Handle<CuteItem>> _cuteItemList;
    std::vector<engine::Handle<CuteItem>> _gachaTargetList;
    bool _inputLock = false;
    engine::Vector3 _prvTouch;
    float _cuteScrollBegin = 0.0f;
    bool touchSeen_ = false;
    int rollTarget_ = 0;
    engine::RoutineHandle coScroll_;
};

#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/metagame/uiframework/UIMono.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

/// The new-skin screen ("NewSkin" scene). Where it was opened from (`from`, set by the caller
/// before the scene loads) picks its mode and where the player goes next:
/// - reward mode (from the shop): the freshly unlocked skin turns under a highlight with a claim
///   button; claiming returns to the shop (cup page) or the game (ball page);
/// - collection mode (after a won level): one fixed step of progress goes to the next cool skin
///   not collected yet and a gauge over its picture climbs to the new percentage in a little over
///   a second; at 100 % the skin-unlock offer opens, below it a Next button returns to the game.
///   With no cool skin left to collect the screen says so and offers Next.
class NewSkin : public Moravel::UI::UIMono {
public:
    std::string TypeName() const override { return "NewSkin"; }

    enum class From { SkinShop = 0, Result = 1, TreasureBox = 2, SkinUnlock = 3, BallShop = 4 };
    enum class State { NONE = 0, SKIN_COLLECT = 1, CLAIM = 2, UNLOCKED = 3 };

    enum class IMG { Reward = 0, Dim = 1, GaugeOn = 2, Max = 3 };
    enum class BTN { Next = 0, Claim = 1, Unlock = 2, Max = 3 };
    enum class TXT { Title = 0, Prgress = 1, Next = 2, Claim = 3, UnlockLabel = 4, Max = 5 };
    enum class RT { HighLight = 0, Max = 1 };
    enum class IF { Max = 0 };
    enum class GO { Gauge = 0, Particle = 1, Max = 2 };

    static constexpr const char* kSceneName = "NewSkin";
    static constexpr const char* kSkinUnlockScene = "SkinUnlock";
    static constexpr const char* kGameScene = "Release Scene";
    static constexpr const char* kShopScene = "SkinShop";
    /// Shown as the title when every cool skin is collected or unlocked.
    static constexpr const char* kAllCollectedKey = "NEWSKIN_TITLE_ALL_COLLECTED";

    /// Where the screen is opened from (set before loading the scene).
    static inline From from = From::SkinShop;

    // Set in the scene.
    /// Progress in percent that one visit in collection mode adds.
    int _skinIncreaseValue = 25;
    engine::Handle<engine::GameObject> _eventSystem;
    engine::Handle<engine::Transform> _pivotRoot;
    engine::Handle<engine::Transform> _pivot;

    void Start() override;
    void Update() override;
    void OnButtonEvent(int buttonId) override;

    // Read by tests and tools.
    State state() const { return _state; }
    int rewardSkinID() const { return _rewardSkinID; }

    engine::Image* operator[](IMG e) const { return At(m_Img, e); }
    engine::Text* operator[](TXT e) const { return At(m_Txt, e); }
    engine::GameObject* operator[](GO e) const { return At(m_Go, e); }

private:
    ElementCounts Counts() const override;

    void SetReward();
    void SetInfo();
    void SetRewardInfo();
    void RefreshCurrentSkin(int skinId);
    void ShowAllCollected();
    /// The turning model with `button` the only button shown (reward and unlock layouts).
    void ShowModelLayout(const char* titleKey, BTN button);
    engine::Routine Co_Progress();

    void ShowButton(BTN b, bool on) const;
    void ShowImage(IMG i, bool on) const;
    void ShowObject(GO g, bool on) const;
    void ShowHighLight(bool on) const;
    void SetText(TXT t, const std::string& text) const;

    State _state = State::NONE;
    int _rewardSkinID = 0;
};

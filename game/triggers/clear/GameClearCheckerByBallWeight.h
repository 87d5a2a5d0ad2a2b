#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/reactive/Subscription.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/shared/FloatVariable.h"
#include "game/gameplay/shared/IClearChecker.h"
#include "game/gameplay/shared/IInitializable.h"
#include "game/gameplay/shared/ITriggerEnterCustom.h"
#include "game/gameplay/shared/LevelSettings.h"
#include "game/gameplay/shared/PlayingLevelData.h"

namespace engine {
class TextMesh;
}  // namespace engine

namespace Script::CustomTrigger {

/// The goal at the bottom of the board: weighs every ball that crosses it once, shows the total
/// against the one-star goal as a text and a bar, and tells the level manager the stars reached
/// and whether the level is cleared. Until the first chain of the finale breaks, the level's
/// score value follows the total; from then on the chains multiply that base.
class GameClearCheckerByBallWeight : public engine::Component,
                                     public ITriggerEnterCustom,
                                     public IClearChecker,
                                     public IInitializable {
public:
    std::string TypeName() const override { return "GameClearCheckerByBallWeight"; }

    void Awake() override;
    void Start() override;

    /// Sets the checker up for a level: total 0, stars and score published, display refreshed.
    /// A `levelSuccessStar` of 0 or more is the stars this level needs to be cleared; below 0
    /// the checker's own `successStar` applies.
    void Init(const std::shared_ptr<LevelSettings>& levelSettings, int levelSuccessStar = -1);
    /// The parameterless reset of the contract; it does nothing.
    void Init() override {}
    /// Adds the ball's weight to the total and marks the ball as counted.
    void TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) override;
    /// 0 without level settings; else 3, 2, 1 or 0 by the goals (inclusive).
    int CurrentStar() const override;
    /// CurrentStar() >= SuccessStar().
    bool IsClear() const override;
    float TotalScore() const { return totalScore; }
    /// The stars needed to clear the level being played.
    int SuccessStar() const { return levelSuccessStar >= 0 ? levelSuccessStar : successStar; }
    /// The score that clears the level: the goal of SuccessStar() stars (the one-star goal when
    /// no star is needed). This is the goal the text shows.
    static float WinningGoal(const LevelSettings& settings, int successStar);

    /// Text for a total at a star count: "{0}/{1}" with size tags growing with the stars.
    static std::string FormatScoreText(int star, float total, float goalScore);
    /// The bar's local x scale for a total at a star count.
    static float GuageWidth(int star, float total, const LevelSettings& settings, float oneStarWidth,
                            float twoStarWidth, float threeStarWidth);

private:
    friend void ::RegisterGameplayCoreTypes(engine::TypeRegistry& registry);
    void CaptureInitialScale();
    void RefreshDisplay();
    void UpdateGuage();
    void UpdateText();

    std::shared_ptr<LevelSettings> levelSettings;
    std::shared_ptr<PlayingLevelData> globalLevelData;
    /// The level's score value (the same asset as the input manager's and the chains').
    std::shared_ptr<FloatVariable> scoreValue;
    int successStar = 3;
    /// The level's own number of stars to clear, given by Init; below 0: none.
    int levelSuccessStar = -1;
    engine::Handle<engine::TextMesh> text;
    engine::Handle<engine::Transform> starGuage;
    float oneStarWidthOfGuage = 0.0f;
    float twoStarWidthOfGuage = 0.0f;
    float threeStarWidthOfGuage = 0.0f;
    float totalScore = 0.0f;
    engine::Vector3 initialScaleOfStarGuage{1, 1, 1};
    bool initialScaleTaken = false;
};

}  // namespace Script::CustomTrigger

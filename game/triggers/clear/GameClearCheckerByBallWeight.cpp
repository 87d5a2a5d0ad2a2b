#include "game/triggers/clear/GameClearCheckerByBallWeight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reactive/Observables.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/level/PegfallManager.h"

namespace Script::CustomTrigger {

namespace {

// Toward zero, held inside the 32-bit range (NaN reads as 0).
long long Truncate(float v) {
    if (std::isnan(v)) return 0;
    const double t = std::trunc(static_cast<double>(v));
    return static_cast<long long>(std::clamp(t, -2147483648.0, 2147483647.0));
}

}  // namespace

void GameClearCheckerByBallWeight::Awake() { CaptureInitialScale(); }

void GameClearCheckerByBallWeight::CaptureInitialScale() {
    // The level manager may set the checker up before the checker's own Awake ran.
    if (initialScaleTaken || !starGuage) return;
    initialScaleOfStarGuage = starGuage->localScale();
    initialScaleTaken = true;
}

void GameClearCheckerByBallWeight::Start() {
    // The display follows the total at most once per frame, the frame after the weighing.
    engine::Observables::EveryValueChanged([this] { return totalScore; })
        .Subscribe([this](const float&) {
            if (levelSettings) RefreshDisplay();
        })
        .AddTo(this);
}

void GameClearCheckerByBallWeight::Init(const std::shared_ptr<LevelSettings>& settings, int successStarOfLevel) {
    levelSettings = settings;
    levelSuccessStar = successStarOfLevel;
    totalScore = 0.0f;
    if (globalLevelData) globalLevelData->SetScore(CurrentStar(), 0.0f);
    UpdateGuage();
    UpdateText();
}

void GameClearCheckerByBallWeight::TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3&) {
    if (!host) return;
    totalScore += host->score;
    host->EffectedByClearChecker(gameObject());
    // The score is the weighed total until a chain breaks: the first-line break takes the score
    // as the base that the chains below multiply, and later weighing must not undo that.
    const auto manager = Script::PegfallManager::Instance;
    if (scoreValue && (!manager || manager->jointBreakEventCount.Value() == 0)) scoreValue->RuntimeValue = totalScore;
}

int GameClearCheckerByBallWeight::CurrentStar() const {
    if (!levelSettings) return 0;
    return levelSettings->StarCountOf(totalScore);
}

bool GameClearCheckerByBallWeight::IsClear() const { return CurrentStar() >= SuccessStar(); }

float GameClearCheckerByBallWeight::WinningGoal(const LevelSettings& settings, int stars) {
    if (stars >= 3) return settings.goalScoreThreeStar;
    if (stars == 2) return settings.goalScoreTwoStar;
    return settings.goalScore;
}

void GameClearCheckerByBallWeight::RefreshDisplay() {
    UpdateGuage();
    UpdateText();
    if (globalLevelData) globalLevelData->SetScore(CurrentStar(), totalScore);
}

void GameClearCheckerByBallWeight::UpdateGuage() {
    if (!levelSettings || !starGuage) return;
    CaptureInitialScale();
    const float width = GuageWidth(CurrentStar(), totalScore, *levelSettings, oneStarWidthOfGuage, twoStarWidthOfGuage,
                                   threeStarWidthOfGuage);
    starGuage->SetLocalScale({width, initialScaleOfStarGuage.y, initialScaleOfStarGuage.z});
}

void GameClearCheckerByBallWeight::UpdateText() {
    if (!levelSettings || !text) return;
    // The goal shown is the one that wins: a total that reads at or over it clears the level.
    text->text = FormatScoreText(CurrentStar(), totalScore, WinningGoal(*levelSettings, SuccessStar()));
}

float GameClearCheckerByBallWeight::GuageWidth(int star, float total, const LevelSettings& settings,
                                               float oneStarWidth, float twoStarWidth, float threeStarWidth) {
    // Each band measures the total from 0 against its own goal.
    auto band = [total](float width, float goal) {
        const float t = goal != 0.0f ? std::clamp(total / goal, 0.0f, 1.0f) : 1.0f;
        return width * t;
    };
    switch (star) {
        case 0: return band(oneStarWidth, settings.goalScore);
        case 1: return band(twoStarWidth, settings.goalScoreTwoStar);
        case 2: return band(threeStarWidth, settings.goalScoreThreeStar);
        default: return threeStarWidth;
    }
}

std::string GameClearCheckerByBallWeight::FormatScoreText(int star, float total, float goalScore) {
    const std::string value = std::to_string(Truncate(total));
    const std::string goal = std::to_string(Truncate(goalScore));
    switch (star) {
        case 0: return value + "/" + goal;
        case 1: return "<size=7.5>" + value + "</size>/" + goal;
        case 2: return "<size=8>" + value + "</size>/" + goal;
        default: return "<size=8.5>" + value + "</size>/" + goal;
    }
}

}  // namespace Script::CustomTrigger

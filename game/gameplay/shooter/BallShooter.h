#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "engine/ui/Animator.h"

namespace Script {

/// The cup at the top of the board wears the player's cup skin and fires balls made from the
/// template of the player's ball skin. Once per scene load, in the first frame in which the
/// profile is loaded: a new player gets `defaultCupIndex` and `defaultBallIndex` (unlocked and
/// selected), the level manager's ball template becomes "Prefabs/New Balls/" + the ball skin's
/// `model`, and the look of the cup skin is shown (look k of `shooters`, with controller k of
/// `shooterAnimControllers`; -1 counts as 1).
class BallShooter : public engine::Component {
public:
    static constexpr int kCupCount = 8;
    static constexpr const char* kBallFolder = "Prefabs/New Balls/";

    std::string TypeName() const override { return "BallShooter"; }

    /// Resource paths of the eight animation controllers, one per cup skin 1 to 8.
    std::vector<std::string> shooterAnimControllers;
    /// The eight shooter looks, one per cup skin 1 to 8.
    std::vector<engine::Handle<engine::GameObject>> shooters;
    int defaultCupIndex = 1;
    int defaultBallIndex = 9;

    engine::Handle<engine::Animator> ballShooterAnim;
    bool isUserReady = false;
    std::unique_ptr<engine::ObservableValue<int>> userSkinID;

    void Start() override;
    void Update() override;

    /// The cup skin whose look is shown now (0 before the profile is applied).
    int shownCup() const { return shownCup_; }

private:
    void ApplyUser();
    void ApplyBallTemplate(int item);
    void ApplyLook(int k);

    engine::Subscription userSkinDisposable;
    int shownCup_ = 0;
};

}  // namespace Script

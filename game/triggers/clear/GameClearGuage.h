#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/reactive/Subscription.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "game/gameplay/shared/IClearChecker.h"

namespace Script::CustomTrigger {

/// The height gauge: an alternative clear checker that reads the height of the pile of balls
/// with horizontal rays and lights the star markers below the pile's top. The level manager
/// does not consult it.
class GameClearGuage : public engine::Component, public IClearChecker {
public:
    GameClearGuage();
    ~GameClearGuage() override;
    std::string TypeName() const override { return "GameClearGuage"; }

    /// Star markers along the pile's height; child 0 shown when reached, child 1 when not.
    std::vector<engine::Handle<engine::Transform>> stars;
    /// The line that marks the top of the pile.
    engine::Handle<engine::GameObject> guageLine;
    /// Where the probe rays start, bottom up; at least one.
    std::vector<engine::Handle<engine::Transform>> guageLineRayCastStartPoints;
    /// The start point the line moves to.
    int currenTopOfGuagePointIndex = 0;

    void Start() override;
    /// Ends the periodic check and the line tween with the gauge.
    void OnDestroy() override;

    int CurrentStar() const override { return currentStar; }
    /// One star is enough here.
    bool IsClear() const override { return currentStar > 0; }
    int GetStar() const { return currentStar; }

    /// Probes the pile and moves the line to its top (then lights the stars).
    void UpdateLine();
    /// Lights the stars at or below the line.
    void UpdateStars();

private:
    static constexpr int kRayBufferSize = 10;
    engine::Subscription gameClearCheckStream;
    int raycastMask = 0;
    std::vector<engine::RaycastHit2D> raycastResult;
    engine::Sequence lineHeightSeq;
    engine::Vector3 nextGuagePosition{};
    engine::Ease moveEase = engine::Ease::OutBack;
    int currentStar = 0;
    /// Set while the gauge is being destroyed: the line tween's end then lights nothing.
    bool tearingDown = false;
};

}  // namespace Script::CustomTrigger

#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "game/metagame/uiframework/EasingCurve.h"

namespace Moravel::UI {

/// Pulses an element's scale between two factors along a curve, one pulse every
/// `_scalingDuration` seconds of game time, in a loop. The scale is the element's own scale at
/// the start times the current factor.
class UISimpleScaler : public engine::Component {
public:
    std::string TypeName() const override { return "UISimpleScaler"; }

    EasingCurve _scaleCurve;
    float _minScale = 1.0f;
    float _maxScale = 1.0f;
    /// Seconds of one pulse.
    float _scalingDuration = 1.0f;

    float _curScale = 1.0f;
    /// _maxScale - _minScale as of the start.
    float _scaleDist = 0.0f;
    /// Seconds into the current pulse.
    float _timer = 0.0f;
    engine::Vector3 _orgScale{1.0f, 1.0f, 1.0f};

    float MinScale() const { return _minScale; }
    void SetMinScale(float value) { _minScale = value; }
    float MaxScale() const { return _maxScale; }
    void SetMaxScale(float value) { _maxScale = value; }

    void Start() override;
    void Update() override;
};

}  // namespace Moravel::UI

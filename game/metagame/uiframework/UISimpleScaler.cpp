#include "game/metagame/uiframework/UISimpleScaler.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Moravel::UI {

void UISimpleScaler::Start() {
    _timer = 0.0f;
    _curScale = _minScale;
    _scaleDist = _maxScale - _minScale;
    _orgScale = transform()->localScale();
}

void UISimpleScaler::Update() {
    // A pulse of no length has no progress to show: it stays at the curve's start.
    const float progress = _scalingDuration > 0.0f ? _timer / _scalingDuration : 0.0f;
    _curScale = _scaleCurve.Evaluate(progress) * _scaleDist + _minScale;
    transform()->SetLocalScale(_orgScale * _curScale);
    _timer += engine::Time::deltaTime;
    if (_timer > _scalingDuration) _timer -= _scalingDuration;
    if (_scalingDuration > 0.0f && _timer > _scalingDuration) _timer = std::fmod(_timer, _scalingDuration);
    if (_scalingDuration <= 0.0f) _timer = 0.0f;
}

}  // namespace Moravel::UI

#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

/// Loads another scene once it has been running for `delay` seconds of game time: by name when
/// `sceneName` is set, else by build index. A start-up scene uses it to hand over to the game.
class SceneSwitch : public Component {
public:
    std::string TypeName() const override { return "SceneSwitch"; }

    std::string sceneName;
    int buildIndex = 1;
    float delay = 0.0f;

    void Update() override;

private:
    float elapsed_ = 0.0f;
    bool done_ = false;
};

}  // namespace engine

/*
 * Adds up game time each frame and requests the scene load once; done_ is set first, so later
 * updates do nothing.
 */
#include "engine/runtime/SceneSwitch.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

void SceneSwitch::Update() {
    if (done_) return;
    elapsed_ += Time::deltaTime;
    // The small tolerance keeps float rounding in the sum from costing an extra frame.
    if (elapsed_ + 1e-6f < delay) return;
    done_ = true;
    if (!sceneName.empty()) {
        SceneManager::LoadScene(sceneName);
    } else {
        SceneManager::LoadScene(buildIndex);
    }
}

}  // namespace engine

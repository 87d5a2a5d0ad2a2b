/*
 * Prepares a full scene change: switches off all active objects, hands the kept ones back to the
 * active scene, registers the application object again and then loads. The registration must
 * follow the hand-back, which would otherwise undo it.
 */
#include "game/framework/util/SceneUtil.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "game/framework/core/App.h"

namespace Moravel::Util {

void SceneUtil::CancelDontDestroyObject() {
    using engine::SceneManager;
    // Objects are gathered before any is changed, since moving them alters the lists being walked,
    // and switching off a parent would make its children look inactive.
    std::vector<engine::GameObject*> active;
    auto collect = [&](engine::Scene* scene) {
        if (!scene) return;
        for (engine::GameObject* go : scene->AllObjects()) {
            if (go->activeInHierarchy()) active.push_back(go);
        }
    };
    for (int i = 0; i < SceneManager::sceneCount(); ++i) collect(SceneManager::GetSceneAt(i));
    collect(SceneManager::DontDestroyOnLoadScene());
    engine::Scene* target = SceneManager::GetActiveScene();
    for (engine::GameObject* go : active) {
        go->SetActive(false);
        // Only roots are moved; children go along with their parent.
        if (!go->transform()->parent()) SceneManager::MoveGameObjectToScene(go, target);
    }
}

void SceneUtil::LoadSceneCompletely(const std::string& name) {
    CancelDontDestroyObject();
    Core::App::RegistDontDestroy();
    engine::SceneManager::LoadScene(name);
}

void SceneUtil::LoadSceneCompletely(int idx) {
    CancelDontDestroyObject();
    Core::App::RegistDontDestroy();
    engine::SceneManager::LoadScene(idx);
}

}  // namespace Moravel::Util

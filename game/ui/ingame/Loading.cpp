#include "game/ui/ingame/Loading.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/EventSystem.h"

namespace {

// The object the cover keeps across scenes: its parent, or itself at the root.
engine::GameObject* CoverRoot(const engine::Component& c) {
    engine::Transform* parent = c.transform()->parent();
    return parent ? parent->gameObject() : c.gameObject();
}

}  // namespace

void Loading::Awake() {
    if (!singleton) {
        singleton = this;
        engine::SceneManager::DontDestroyOnLoad(CoverRoot(*this));
    } else if (singleton.get() != this) {
        engine::Destroy(CoverRoot(*this));
    }
}

void Loading::Start() {
    if (singleton.get() != this) return;  // a duplicate on its way out
    engine::Debug::Log("Start");
    if (!_show) Hide();
}

void Loading::Show() {
    // A second Show finds no enabled dispatcher (the first one switched it off): keep that one.
    if (engine::EventSystem* es = engine::EventSystem::current()) {
        eventSystem = es;
        es->SetEnabled(false);
    }
    _show = true;
    if (!singleton) {
        engine::SceneManager::LoadScene(kScene, engine::LoadSceneMode::Additive);
    } else {
        singleton->gameObject()->SetActive(true);
    }
}

void Loading::Hide() {
    if (eventSystem) eventSystem->SetEnabled(true);
    _show = false;
    if (singleton) singleton->gameObject()->SetActive(false);
}

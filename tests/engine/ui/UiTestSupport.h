#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/IEngineSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::testing {

/// Feeds hand-made input events at the start of the next frame, as the input system would.
class HandInput : public IEngineSystem {
public:
    std::vector<InputEvent> next;
    void OnPollInput() override {
        Input::BeginFrame();
        for (const InputEvent& e : next) Input::Post(e);
        next.clear();
    }
};

/// An engine with a scene, a 1080 x 1920 screen, the UI system, an event system and hand-fed input.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::Reset();
        engine_ = std::make_unique<Engine>();
        SceneManager::CreateScene("UiTest");
        engine_->AddSystem(&input_, -1000);
        UiSystem::Install(*engine_);
        eventSystem_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    void TearDown() override {
        engine_.reset();
        Input::Reset();
        Screen::Reset();
    }

    /// A root canvas (with a scaler when a reference resolution is given).
    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        RectTransform::Ensure(go);
        Canvas* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        Canvas::ForceUpdateCanvases();
        return c;
    }
    /// An image centred at `pos` (canvas units from the parent's centre) of `size`.
    Image* MakeImage(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        RectTransform* rt = RectTransform::Create(name, parent, size);
        rt->SetAnchoredPosition(pos);
        return rt->gameObject()->AddComponent<Image>();
    }
    /// One frame with these input events.
    void Frame(std::vector<InputEvent> events = {}) {
        input_.next = std::move(events);
        engine_->Frame(1.0f / 60.0f);
    }
    static InputEvent Down(Vector2 p, int64_t finger = 1) { return InputEvent::Pointer(InputEvent::Type::PointerDown, finger, p); }
    static InputEvent Move(Vector2 p, int64_t finger = 1) { return InputEvent::Pointer(InputEvent::Type::PointerMove, finger, p); }
    static InputEvent Up(Vector2 p, int64_t finger = 1) { return InputEvent::Pointer(InputEvent::Type::PointerUp, finger, p); }
    /// Press and release at one point over three frames.
    void Tap(Vector2 p) {
        Frame({Down(p)});
        Frame({Up(p)});
        Frame();
    }
    /// Screen centre of the canvas (1080 x 1920 screen).
    static Vector2 Center() { return {540, 960}; }

    std::unique_ptr<Engine> engine_;
    HandInput input_;
    EventSystem* eventSystem_ = nullptr;
};

}  // namespace engine::testing

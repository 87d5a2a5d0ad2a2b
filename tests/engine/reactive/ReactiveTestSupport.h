#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reactive/Reactive.h"
#include "engine/reactive/ReactiveScheduler.h"

namespace reactive_test {

/// A scene-object stand-in for ownership tests. Kill() marks it dead the way the engine does at
/// the end of the frame in which it was destroyed, while the object still exists.
class Owner : public engine::Object {
public:
    void Kill() { MarkDead(); }
};

/// Fresh clock, scheduler and registry per test; collects error log lines.
class ReactiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Reactive::Reset();
        engine::ReactiveScheduler::Reset();
        engine::Debug::SetEchoToStderr(false);
        listener_ = engine::Debug::AddListener([this](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        engine::Debug::RemoveListener(listener_);
        engine::Debug::SetEchoToStderr(true);
        engine::Reactive::Reset();
        engine::ReactiveScheduler::Reset();
        engine::Time::Reset();
    }

    /// One frame the way the Engine runs it: the clock moves by realDelta × timeScale, then
    /// `update` runs (the components' Update), then the frame pump.
    void Frame(float realDelta, const std::function<void()>& update = {}) {
        engine::Time::unscaledDeltaTime = realDelta;
        engine::Time::deltaTime = realDelta * engine::Time::timeScale;
        engine::Time::time += engine::Time::deltaTime;
        ++engine::Time::frameCount;
        if (update) update();
        engine::ReactiveScheduler::OnFrame();
    }

    int64_t FrameCount() const { return engine::Time::frameCount; }

    std::vector<std::string> errors;

private:
    int listener_ = 0;
};

}  // namespace reactive_test

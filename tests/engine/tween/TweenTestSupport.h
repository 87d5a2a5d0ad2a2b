#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"

namespace engine::test {

/// Each test starts with no tweens, a seeded random source and the error log captured (and kept
/// off stderr), and steps time by hand.
class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Tweens::KillAll();
        Tweens::Update(0.0f, 0.0f);
        Random::InitState(1234);
        Debug::SetEchoToStderr(false);
        listener_ = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Error) errors.push_back(text);
        });
    }

    void TearDown() override {
        Tweens::KillAll();
        Tweens::Update(0.0f, 0.0f);
        Debug::RemoveListener(listener_);
        Debug::SetEchoToStderr(true);
    }

    /// `frames` frames of dt seconds of both game and real time.
    static void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) Tweens::Update(dt, dt);
    }

    /// True when some captured error contains `part`.
    bool LoggedError(const std::string& part) const {
        for (const auto& e : errors) {
            if (e.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> errors;

private:
    int listener_ = 0;
};

/// A float the tweens under test animate, with a count of setter calls.
struct Value {
    float v = 0.0f;
    int writes = 0;
    auto Get() {
        return [this] { return v; };
    }
    auto Set() {
        return [this](float x) {
            v = x;
            ++writes;
        };
    }
};

}  // namespace engine::test

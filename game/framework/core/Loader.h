#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"

namespace Moravel::Core {

/// The loader scene's start-up: creates the table parser registered as "Moravel.Statics.Parser",
/// has the static-data loader read every table, waits for the tables and the application object,
/// keeps the loader scene up at least `kMinimumSeconds` and then loads build index NextSceneIdx.
/// While it waits, `Progress()` rises from 0 to 1 for the loader scene's bar.
class Loader : public engine::Component {
public:
    static constexpr float kMinimumSeconds = 2.2f;
    static constexpr const char* kParserTypeName = "Moravel.Statics.Parser";
    /// Build index of the scene loaded when the loader is done.
    static inline int NextSceneIdx = 1;

    std::string TypeName() const override { return "Loader"; }
    void Start() override;
    void Update() override { elapsed_ += engine::Time::deltaTime; }

    /// How far the start-up is, 0 to 1: the share of the minimum time passed, held at 0.9 at
    /// most while the data or the application object is not ready.
    float Progress() const;
    bool waiting() const { return wait; }
    float timeLeft() const { return timer; }
    bool done() const { return done_; }

private:
    engine::Routine Run();

    bool wait = false;
    float timer = kMinimumSeconds;
    bool done_ = false;
    float elapsed_ = 0.0f;  // game time shown so far, for the bar
};

}  // namespace Moravel::Core

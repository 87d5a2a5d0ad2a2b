/*
 * Holds the loader scene until the tables and App are ready, then switches scenes. Start launches
 * Run, which counts down timer; Update separately adds up elapsed_, from which Progress is
 * computed.
 */
#include "game/framework/core/Loader.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/routine/Routines.h"
#include "game/framework/core/App.h"
#include "game/framework/statics/Helper.h"
#include "game/framework/statics/ParserRegistry.h"

namespace Moravel::Core {

void Loader::Start() { engine::Routines::Start(this, Run()); }

// With 1.1 of 2.2 seconds passed this gives 0.5; after 2.2 seconds it stays at 0.9 while something
// is still awaited.
float Loader::Progress() const {
    const float byTime = std::clamp(elapsed_ / kMinimumSeconds, 0.0f, 1.0f);
    if (done_) return 1.0f;
    if (wait || !App::IsInitialized()) return std::min(byTime, 0.9f);
    return byTime;
}

engine::Routine Loader::Run() {
    wait = false;
    timer = kMinimumSeconds;
    if (auto parser = Statics::ParserRegistry::Create(kParserTypeName)) {
        // Set before Load, because a listener that runs inside Load would otherwise have its false
        // overwritten.
        wait = true;
        Statics::Helper::Init(std::move(parser));
        // The listener may run inside Load (release builds) or frames later (development).
        engine::Handle<Loader> self(this);
        Statics::Helper::Load([self](bool) {
            if (self) self->wait = false;
        });
    } else {
        engine::Debug::LogError("Moravel.Statics.Parser is null");
    }
    while (wait || !App::IsInitialized()) {
        timer -= engine::Time::deltaTime;
        co_await engine::WaitForNextFrame();
    }
    // If loading took 1.5 seconds, the remaining 0.7 are waited here.
    if (timer > 0) co_await engine::WaitForSeconds(timer);
    timer = 0;
    done_ = true;
    engine::SceneManager::LoadScene(NextSceneIdx);
}

}  // namespace Moravel::Core

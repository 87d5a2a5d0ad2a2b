/*
 * Connects App to SlackLogger through a factory that App calls in Awake, with App::Coroutine
 * supplying the routine that drives the logger.
 */
#include "game/framework/core/SlackErrorReporter.h"

#include "game/framework/core/App.h"

namespace Moravel::Core {

void SlackErrorReporter::Install(SlackSettings::Environment env) {
    App::SetErrorReporterFactory([env = std::move(env)]() -> std::unique_ptr<IErrorReporter> {
        SlackLogger::Dependencies deps;
        deps.startRoutine = [](engine::Routine co) { return App::Coroutine(std::move(co)); };
        auto logger = SlackLogger::CreateForBuild(env, std::move(deps));
        // Null has to be passed on, because SlackErrorReporter forwards to its logger without
        // testing it.
        if (!logger) return nullptr;
        return std::make_unique<SlackErrorReporter>(std::move(logger));
    });
}

}  // namespace Moravel::Core

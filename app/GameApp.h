#pragma once
#include <memory>

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace pegfall {

/// One run of the game: sets up the engine from the command line, loads the first scene of the
/// build list (or --scene) and runs frames until the window closes, the frame or time budget is
/// spent, or the game quits. Prints a one-line summary at the end.
class GameApp {
public:
    explicit GameApp(CommandLine commandLine);
    ~GameApp();

    /// The exit code: 0 for a run that completed, 1 when set-up or the first scene failed or an
    /// asked screenshot was not written.
    int Run();

    /// Sets up everything but does not run (tools and tests). False with an error logged on failure.
    bool SetUp();
    engine::Engine& engine() { return *engine_; }
    const CommandLine& commandLine() const { return cl_; }
    /// Whether the run has a real window (false when headless or no display exists).
    bool windowed() const { return windowed_; }
    /// At the end of a run: captures the last frame when --screenshot came without --at, then
    /// checks that the asked screenshot was written. False, with the reason on stderr, when it
    /// was not (its time never came, or the file could not be written).
    bool FinishScreenshot();

private:
    bool LoadFirstScene();
    int RunFrames();

    CommandLine cl_;
    std::unique_ptr<engine::Engine> engine_;
    bool windowed_ = false;
};

}  // namespace pegfall

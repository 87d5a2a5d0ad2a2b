#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Engine;
class InputSystem;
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
    /// The input system set up by SetUp() (nullptr before).
    engine::InputSystem* inputSystem() const { return input_; }
    /// A replay of a recorded plain run: loads the first scene and runs the recorded frames with
    /// their lengths. False when the first scene could not be loaded.
    bool RunRecordedFrames(int64_t frames, const std::function<float(int64_t)>& frameLength);
    /// The summary of a plain run: frames, game time and the scene shown.
    static std::string Summary(int64_t frames);
    /// After Run(): whether the process may end at once, without tearing the engine down object
    /// by object. True for a lone autoplay run: its result is printed and every file it writes
    /// (settings, profile, the win's booking, analytics lines, the log, a record or screenshot)
    /// is written and closed by then, and no web request is still running. False in sanitizer
    /// builds, which check the teardown and the leaks.
    bool MayEndWithoutTeardown() const;
    /// Flushes the standard streams and the log file and ends the process with `code`.
    [[noreturn]] static void EndNow(int code);

private:
    bool LoadFirstScene();
    int RunFrames();

    CommandLine cl_;
    std::unique_ptr<engine::Engine> engine_;
    bool windowed_ = false;
    engine::InputSystem* input_ = nullptr;
    std::map<std::string, std::string> recordedData_;
};

}  // namespace pegfall

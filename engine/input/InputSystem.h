#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/IEngineSystem.h"
#include "engine/input/InputScript.h"

namespace engine {

class Engine;

/// Feeds Input at the start of every frame: the window system's events (mouse, touch, keys,
/// typed text) and, in headless runs, a scripted input file. It also forwards the application
/// events: a quit request becomes Application::Quit; losing focus or being minimised (or sent to
/// the background on a phone) becomes Application::NotifyPause(true), coming back
/// NotifyPause(false), each change reported once.
///
/// Window coordinates are turned into screen pixels (origin bottom-left, y up) through the
/// window's renderer output size and Screen's output origin, so they match what is drawn.
class InputSystem : public IEngineSystem {
public:
    /// Runs before every other system.
    static constexpr int kOrder = -1000;

    InputSystem() = default;

    /// Adds a new input system to `engine` (owned by it) and returns it.
    static InputSystem* Install(Engine& engine);

    /// Plays the scripted input file at `path` from now on. A bad file is logged as an error
    /// naming the file and the event, and leaves no script (real input still works): false.
    bool LoadScript(const std::string& path);
    void SetScript(InputScript script) { script_ = std::move(script); }
    void ClearScript() { script_.reset(); }
    const InputScript* script() const { return script_ ? &*script_ : nullptr; }

    /// Whether window-system events are read (on by default; they are read only once SDL's event
    /// subsystem is initialised, so tests without a window need not turn this off).
    void SetPollWindowEvents(bool on) { pollWindow_ = on; }

    /// The value after "--input" in a command line, if any.
    static std::optional<std::string> InputFileFromArgs(const std::vector<std::string>& args);

    void OnPollInput() override;

private:
    void PollWindowEvents();
    void SetPaused(bool paused);

    std::optional<InputScript> script_;
    bool pollWindow_ = true;
    bool paused_ = false;
    bool textInputStarted_ = false;
};

}  // namespace engine
